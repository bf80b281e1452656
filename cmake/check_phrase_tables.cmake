# Says whether a program file carries the phrase tables: it looks for the
# bytes of one line of the generated table, 头发 and its replacement
# ("头发<TAB>.髮<LF>", text/generated/phrase_tables.h). FILE is the program,
# EXPECT is "present" or "absent".
file(READ "${FILE}" bytes HEX)
string(FIND "${bytes}" "e5a4b4e58f91092ee9abae0a" at)
if(EXPECT STREQUAL "present" AND at EQUAL -1)
  message(FATAL_ERROR "${FILE} does not carry the phrase tables")
elseif(EXPECT STREQUAL "absent" AND NOT at EQUAL -1)
  message(FATAL_ERROR "${FILE} carries the phrase tables, at byte ${at} / 2")
endif()

# Read by cpack before it packs: every file in a package gets the same time
# stamp, and time stamps are written as UTC, so that two builds of one commit
# give the same package bytes wherever they run.
if(CPACK_VANTRELLE_SOURCE_DATE_EPOCH AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_VANTRELLE_SOURCE_DATE_EPOCH}")
endif()
set(ENV{TZ} UTC)

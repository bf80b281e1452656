# Every test carries the label of its group (unit, companion, generator, e2e,
# skin, release, web, fuzz), by which scripts/test.sh counts and selects them.
# A group whose tool is missing is not left out quietly: it gets one test that
# fails and names the tool, so a run without it cannot look complete.

# vantrelle_missing_tool_test(GROUP TOOL WHAT): the failing stand-in.
function(vantrelle_missing_tool_test group tool what)
  string(MAKE_C_IDENTIFIER "${what}" id)
  add_test(NAME ${group}.missing-tool-for-${id}
           COMMAND sh -c "echo \"MISSING TOOL: $0 is not installed, so $1 cannot run (scripts/install-deps.sh installs it)\"; exit 1"
                   "${tool}" "${what}")
  set_tests_properties(${group}.missing-tool-for-${id} PROPERTIES LABELS ${group})
endfunction()

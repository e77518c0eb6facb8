# Writes the level of KIND for seed 7, difficulty 6, with NEATLY and compares it byte for byte
# with EXPECTED (tests/assets/generated/KIND.json, kept from an earlier build).
execute_process(
  COMMAND ${NEATLY} --generate ${KIND} --seed 7 --difficulty 6 --out ${OUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "neatly --generate ${KIND} failed (${status}): ${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${OUT} differs from ${EXPECTED}: a seed no longer gives the same level")
endif()

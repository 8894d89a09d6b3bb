# cmake -DFUZZER=<binary> -DCORPUS=<folder> -DWORK=<scratch folder> -P smoke_run.cmake
# Runs every input of the corpus, then a short fixed-seed run. New inputs go to the scratch
# folder, never into the corpus; a crashing input is kept beside it for a look.
get_filename_component(name ${FUZZER} NAME)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new ${WORK}/artifacts)
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=3000 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/new ${CORPUS}
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${WORK}/new)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} failed (${rc}); the input is in ${WORK}/artifacts")
endif()

# Writes the build-identity header. Run at build time (cmake -P) so the
# revision follows the checkout; the file is only replaced when its text
# changes, so an unchanged checkout rebuilds nothing.
#
# In: SOURCE_DIR, TEMPLATE, OUTPUT, PROJECT_NAME, PROJECT_VERSION.

set(QV_GIT_REVISION "0")
set(commit_epoch "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE rev OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rev_result ERROR_QUIET)
  if(rev_result EQUAL 0 AND rev)
    set(QV_GIT_REVISION "${rev}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE commit_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE epoch_result ERROR_QUIET)
  if(NOT epoch_result EQUAL 0)
    set(commit_epoch "")
  endif()
endif()

# The stamp is the time of the checked-out commit (or SOURCE_DATE_EPOCH),
# so two builds of one checkout are identical.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND commit_epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${commit_epoch}")
endif()
string(TIMESTAMP QV_BUILD_STAMP "%Y-%m-%d - %H:%M:%S" UTC)

configure_file(${TEMPLATE} ${OUTPUT}.tmp @ONLY)
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)

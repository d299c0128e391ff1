# Runs when installing: fills the desktop entries with the installed programs' paths under the
# prefix of this install, then installs them. Paths are quoted as the desktop entry format wants
# when they hold anything but plain characters.
function(corvane_exec_path path out)
  if(path MATCHES "^[A-Za-z0-9/._+-]+$")
    set(${out} "${path}" PARENT_SCOPE)
    return()
  endif()
  # Inside quotes " ` $ and \ take a backslash; every backslash is then doubled for the string type.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

if(IS_ABSOLUTE "${CORVANE_BINDIR}")
  set(bindir "${CORVANE_BINDIR}")
else()
  set(bindir "${CMAKE_INSTALL_PREFIX}/${CORVANE_BINDIR}")
endif()
# @VOSTEL@, @CALBRIN@, ... name the launchers; @RUN@ the command runner in the private folder.
foreach(launcher vostel calbrin ostrel fmhost corvane-setup)
  string(TOUPPER "${launcher}" variable)
  string(REPLACE "CORVANE-" "" variable "${variable}")
  corvane_exec_path("${bindir}/${launcher}" ${variable})
endforeach()
corvane_exec_path("${CMAKE_INSTALL_PREFIX}/${CORVANE_PRIVATE_DIR}/corvane-run" RUN)

file(GLOB entries "${CORVANE_ENTRY_SOURCES}/*.desktop.in")
# A stage of this install's own, so installs that run at once do not share one.
string(RANDOM LENGTH 12 stage_name)
set(CORVANE_ENTRY_STAGE "${CORVANE_ENTRY_STAGE}/${stage_name}")
set(staged)
foreach(entry ${entries})
  get_filename_component(name "${entry}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${entry}" "${CORVANE_ENTRY_STAGE}/${name}" @ONLY)
  list(APPEND staged "${CORVANE_ENTRY_STAGE}/${name}")
endforeach()
file(INSTALL ${staged} DESTINATION "${CMAKE_INSTALL_PREFIX}/${CORVANE_APPLICATIONS_DIR}")
file(REMOVE_RECURSE "${CORVANE_ENTRY_STAGE}")

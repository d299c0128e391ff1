# Run after a program is built: puts its help file beside it, docs/NAME.html when there is one
# (checked at build time, so a page added later is picked up), else a minimal page.
# Arguments: -DSOURCE=docs/NAME.html -DTARGET=bin/NAME.html -DNAME=NAME
if(EXISTS "${SOURCE}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
elseif(NOT EXISTS "${TARGET}")
  file(WRITE "${TARGET}"
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>${NAME}</title></head>\n"
    "<body><h1 id=\"contents\">${NAME}</h1><p>No help has been written for ${NAME} yet.</p></body></html>\n")
endif()

// The suite's own pictures, drawn in code in one style (this Qt has no SVG reader): the toolbar
// buttons of every program and each program's icon, as the desktop entries show it.
#pragma once

#include <QIcon>

#include <string>

#include "framework/resources.h"

// A null icon for TOOLIMAGE_NONE.
QIcon ToolButtonIcon(ToolImage nImage);
// The icon of a program by its file name ("vostel", "ostrel", ...); one without a picture of its
// own gets the suite's page.
QIcon ProgramIcon(const std::string& strProgram);
// The file name of the running program, else its title in lower case.
std::string RunningProgramName();

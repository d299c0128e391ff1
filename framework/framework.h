// Everything a program includes to be written against the framework.
#pragma once

#include "framework/app.h"
#include "framework/browser_view.h"
#include "framework/dialog.h"
#include "framework/docview.h"
#include "framework/entry.h"
#include "framework/frame.h"
#include "framework/lineview.h"
#include "framework/progress.h"
#include "framework/resources.h"
#include "framework/ui.h"
#include "framework/window.h"

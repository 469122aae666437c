// Precompiled header of the window and GL libraries: wxWidgets core and GL on top of the base set.
#pragma once
#include "pch_base.h"
#include <wx/wx.h>
#include <wx/glcanvas.h>

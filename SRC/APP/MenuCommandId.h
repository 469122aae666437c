#pragma once
#include "BASE/MenuCommandId.h"  // the ids live in BASE so that every folder can name them

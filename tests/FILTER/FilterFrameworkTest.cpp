// Filter framework without a display: the fifteen types, naming, section text, damaged records,
// change detection, the factor chain and the pick names.
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include <gtest/gtest.h>

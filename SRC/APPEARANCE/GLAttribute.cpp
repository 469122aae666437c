// Static links of the drawing attributes, set by the main object at start-up.
#include "APPEARANCE/GLAttribute.h"

ShaderCtrl_cls* GLAttribute_cls::mspCShaderCtrl = nullptr;
FilterCtrl_cls* GLAttribute_cls::mspCFilterCtrlObjectLink = nullptr;
DrawOption_cls* GLAttribute_cls::mspCDrawOptionLink = nullptr;

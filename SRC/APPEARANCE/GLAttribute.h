// Drawing attributes of one particle type; here only the static links the shell sets.
#pragma once

class ShaderCtrl_cls;
class FilterCtrl_cls;
class DrawOption_cls;

class GLAttribute_cls {
public:
    static ShaderCtrl_cls* mspCShaderCtrl;
    static FilterCtrl_cls* mspCFilterCtrlObjectLink;
    static DrawOption_cls* mspCDrawOptionLink;
};

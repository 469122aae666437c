// Undo commands on keyframed scalars. Each pair (do, undo) is built by the key editing of
// Parameters_cls and ParamGroup_cls; a command finds its scalar again by full name.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "BASE/CommandItem.h"
#include "PARAM/KeyFrame.h"

class Parameters_cls;

class ComParamBase_cls : public CommandItem_cls {
public:
    explicit ComParamBase_cls(Parameters_cls* target);
    ~ComParamBase_cls() override = default;

protected:
    Parameters_cls* mpCTarget;  // fallback when the name no longer resolves
    uint64_t mTargetSerial;
    // The scalar by full name, else the stored pointer while it is alive; null when neither.
    Parameters_cls* FindTarget() const;
    // UpdateBit and the change counter, common to every command.
    void Finish(Parameters_cls* p, bool countChange = true);
};

class ComParamSetKey_cls : public ComParamBase_cls {
public:
    ComParamSetKey_cls(Parameters_cls* target, double position, double value, double d1, double d2, unsigned type);
    void Execute(bool undo) override;

private:
    double mPosition, mValue, mD1, mD2;
    unsigned mType;
};

class ComParamSetKeyC_cls : public ComParamBase_cls {
public:
    ComParamSetKeyC_cls(Parameters_cls* target, const KeyFrame_cls& key);
    void Execute(bool undo) override;

private:
    KeyFrame_cls mCKey;
};

class ComParamDelKey_cls : public ComParamBase_cls {
public:
    ComParamDelKey_cls(Parameters_cls* target, unsigned index);
    void Execute(bool undo) override;

private:
    unsigned mIndex;
};

class ComParamOvwtKeyC_cls : public ComParamBase_cls {
public:
    ComParamOvwtKeyC_cls(Parameters_cls* target, unsigned index, const KeyFrame_cls& key);
    void Execute(bool undo) override;

private:
    unsigned mIndex;
    KeyFrame_cls mCKey;
};

class ComParamMoveKey_cls : public ComParamBase_cls {
public:
    ComParamMoveKey_cls(Parameters_cls* target, double from, double to, double tolerance);
    void Execute(bool undo) override;

private:
    double mFrom, mTo, mTolerance;
};

class ComParamSetKeyType_cls : public ComParamBase_cls {
public:
    ComParamSetKeyType_cls(Parameters_cls* target, unsigned index, unsigned type);
    void Execute(bool undo) override;

private:
    unsigned mIndex, mType;
};

class ComParamSetKeyTypeMulti_cls : public ComParamBase_cls {
public:
    // Takes ownership of both arrays.
    ComParamSetKeyTypeMulti_cls(Parameters_cls* target, unsigned count, unsigned* indices, unsigned* types);
    ~ComParamSetKeyTypeMulti_cls() override;
    void Execute(bool undo) override;

private:
    unsigned mCount;
    unsigned* mpIndices;
    unsigned* mpTypes;
};

class ComParamClearKey_cls : public ComParamBase_cls {
public:
    ComParamClearKey_cls(Parameters_cls* target, double value, double position);
    void Execute(bool undo) override;

private:
    double mValue, mPosition;
};

class ComParamSetTimeDependent_cls : public ComParamBase_cls {
public:
    ComParamSetTimeDependent_cls(Parameters_cls* target, bool on);
    void Execute(bool undo) override;

private:
    bool mbOn;
};

class ComParamSetExpression_cls : public ComParamBase_cls {
public:
    ComParamSetExpression_cls(Parameters_cls* target, const wxString& expression);
    void Execute(bool undo) override;

private:
    wxString mstrExpression;
};

class ComParamMemento_cls : public ComParamBase_cls {
public:
    // Snapshot of source (the target itself when null) taken now.
    ComParamMemento_cls(Parameters_cls* target, const Parameters_cls* source);
    explicit ComParamMemento_cls(Parameters_cls* target);
    ~ComParamMemento_cls() override;
    void Execute(bool undo) override;

private:
    Parameters_cls* mpCSnapshot;
};

/*
 * Folds settings into the running hash from the top down: a group adds its own fields, its item
 * list, its components with their keys, and then its child groups by recursion. AddItem reads each
 * value according to the item's type tag. The hash depends on order, so the same values visited in
 * another order generally give another stamp.
 */
#include "PARAM/SettingsStamp.h"

#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"

namespace {
// An array item: its dimension and every element it holds.
template <class Array>
void AddArray(SettingsStamp& st, const ConfItem_cls* item)
{
    // The cast is unchecked; the type switch in AddItem must pair each tag with its matching
    // class.
    const auto* a = static_cast<const Array*>(item);
    st.Add(a->mDim);
    // Folds the bytes of the member itself, which would not reach elements held behind a pointer.
    st.Add(a->mValues);
}
}  // namespace

void SettingsStamp::AddItem(const ConfItem_cls* item)
{
    // The type goes in first, so an int 1 and an unsigned 1 with the same bytes still differ.
    Add(item->GetType());
    switch (item->GetType()) {
    case CONFITEM_INT: Add(static_cast<const ConfItemINT_cls*>(item)->mValue); break;
    case CONFITEM_UINT: Add(static_cast<const ConfItemUINT_cls*>(item)->mValue); break;
    case CONFITEM_FLOAT: Add(static_cast<const ConfItemFLOAT_cls*>(item)->mValue); break;
    case CONFITEM_DOUBLE: Add(static_cast<const ConfItemDOUBLE_cls*>(item)->mValue); break;
    case CONFITEM_BOOL: Add(static_cast<const ConfItemBOOL_cls*>(item)->mValue); break;
    case CONFITEM_INTARRAY: AddArray<ConfItemINTARRAY_cls>(*this, item); break;
    case CONFITEM_UINTARRAY: AddArray<ConfItemUINTARRAY_cls>(*this, item); break;
    case CONFITEM_FLOATARRAY: AddArray<ConfItemFLOATARRAY_cls>(*this, item); break;
    case CONFITEM_DOUBLEARRAY: AddArray<ConfItemDOUBLEARRAY_cls>(*this, item); break;
    case CONFITEM_BOOLARRAY: AddArray<ConfItemBOOLARRAY_cls>(*this, item); break;
    default: Add(item->mStr); break;  // strings (and anything else) by their text
    }
}

void SettingsStamp::AddList(const ConfItemList_cls& list)
{
    Add(list.mTag);
    // The count marks where one list ends, so an item moving to a neighbouring list alters the
    // stamp.
    Add(list.GetCount());
    for (size_t i = 0; i < list.GetCount(); ++i)
        AddItem(list.GetItem(i));
}

void SettingsStamp::AddGroup(const ParamGroup_cls* g)
{
    Add(g->mStrName);
    Add(g->mbFolder);
    AddList(g->mCConfList);
    Add(g->mvCParam.size());
    for (const Parameters_cls& p : g->mvCParam) {
        Add(p.mstrID);
        Add(p.mChangeCounter);
        AddList(p.mCConfList);
        Add(p.mvKey.size());
        for (const KeyFrame_cls& k : p.mvKey) {
            // Fields are added one by one, which keeps any padding bytes of the struct out of the
            // hash.
            Add(k.mType);
            Add(k.mDoubleIndex);
            Add(k.mValue);
            Add(k.mD1);
            Add(k.mD2);
        }
    }
    Add(g->mvpCChild.size());
    for (const ParamGroup_cls* c : g->mvpCChild)
        AddGroup(c);
}

// A 64-bit stamp of settings values: folded from the raw values of settings items and parameter
// groups, so that a per-frame "did anything change" check can skip building the settings text
// while the stamp stays the same. It covers at least what the settings text shows (values,
// tags, names, key counts and keys), with the key generation of the settings items for their
// keys; a different stamp only means the text must be built and compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <wx/string.h>

class ConfItem_cls;
class ConfItemList_cls;
class ParamGroup_cls;

struct SettingsStamp {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes folded in
    void Add(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v)
    {
        Add(&v, sizeof(v));
    }
    void Add(const wxString& s)
    {
        const size_t n = s.length();
        Add(n);
        Add(s.wx_str(), n * sizeof(wxChar));
    }
    void AddItem(const ConfItem_cls* item);
    void AddList(const ConfItemList_cls& list);
    // The group's settings, its components' settings and keys, and its child groups.
    void AddGroup(const ParamGroup_cls* group);
};

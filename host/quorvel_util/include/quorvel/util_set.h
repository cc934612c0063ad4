// A small ordered set of values, as the self-test operation takes it.
#pragma once
#include "quorvel/util_array.h"

template <class T>
class qvl_CUtilSet {
public:
    // Adds value unless an equal one is present; answers whether it was added.
    bool Insert(const T& value) {
        if (Contains(value)) return false;
        m_values.InsertBack(value);
        return true;
    }
    bool Contains(const T& value) const {
        for (int32_t i = 0; i < m_values.GetCount(); ++i)
            if (m_values.RefAt(i).Compare(value) == 0) return true;
        return false;
    }
    int32_t GetCount() const noexcept { return m_values.GetCount(); }
    const qvl_CUtilArray<T>& GetValues() const noexcept { return m_values; }

private:
    qvl_CUtilArray<T> m_values;
};

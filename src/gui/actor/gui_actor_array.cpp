// The array operations as this module expands them, for every element type
// it uses. Arrays cross into the host and back, so the layout is fixed.
#include <cstddef>
#include <type_traits>
#include <wx/accel.h>
#include <wx/string.h>
#include "quorvel/util_array.h"
#include "quorvel/util_str.h"

template class qvl_CUtilArray<qvl_CUtilStr>;
template class qvl_CUtilArray<wxString>;
template class qvl_CUtilArray<wxAcceleratorEntry>;

using qvl_CGuiActorStrArray = qvl_CUtilArray<qvl_CUtilStr>;
static_assert(offsetof(qvl_CGuiActorStrArray, m_data) == 0, "data pointer first");
static_assert(offsetof(qvl_CGuiActorStrArray, m_capacity) == sizeof(void*), "then the capacity");
static_assert(offsetof(qvl_CGuiActorStrArray, m_count) == sizeof(void*) + sizeof(int32_t),
              "then the count");
static_assert(sizeof(qvl_CGuiActorStrArray) == sizeof(void*) + 2 * sizeof(int32_t), "nothing else");

// The accelerator entry has no destructor, so its slots are not destroyed
// when the storage is returned; the host frees arrays it filled the same way.
static_assert(std::is_trivially_destructible_v<wxAcceleratorEntry>,
              "accelerator slots need no destruction");

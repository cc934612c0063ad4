/*
 * Fills a scrolled window with the components that edit one chunk, and takes them down again.
 * ShowObject clears the old set and runs AddComponent for each description of the class; what gets
 * built is kept in m_shown, the list that Clear, Flush and JumpToInfo walk. SetSupplier has to
 * come first, since without a supplier ShowObject leaves the panel empty. An exception while a
 * component is built or finished becomes a report, so the remaining components still get their
 * turn.
 */
#include "qvl_editor_props.h"

#include <wx/sizer.h>

#include "qvl_editor_exception.h"

namespace {

bool ChunkHoldsInfo(const qvl_CUtilSnkChunk* chunk, const qvl_CUtilStr& info) {
    if (chunk->m_info == info) return true;
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        const qvl_CUtilSnkField* field = chunk->FieldAt(i);
        if (field->m_info == info) return true;
        // A field can hold chunks of its own, so the search goes down depth first; empty slots are
        // skipped.
        for (int32_t c = 0; c < field->m_chunks.GetCount(); ++c) {
            const qvl_CUtilSnkChunk* sub = field->ChunkAt(c);
            if (sub && ChunkHoldsInfo(sub, info)) return true;
        }
    }
    return false;
}

}  // namespace

qvl_CEditorPropPanel::qvl_CEditorPropPanel(wxWindow* parent, qvl_CGuiInterfEnv& env,
                                           qvl_CGuiInterfOwn& owner)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL,
                       "qvl_properties"),
      m_env(env),
      m_owner(owner) {
    // The components need their parent's own sizer: the grid and the list
    // fix their minimum size through it.
    SetSizer(new wxFlexGridSizer(3, 2, 4));
    SetScrollRate(10, 10);
}

qvl_CEditorPropPanel::~qvl_CEditorPropPanel() { Clear(); }

void qvl_CEditorPropPanel::SetSupplier(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag) {
    m_suppl = suppl;
    m_componentTag = componentTag;
}

void qvl_CEditorPropPanel::ShowObject(const qvl_CEditorClass* cls, qvl_CUtilSnkChunk* chunk) {
    Freeze();
    Clear();
    if (cls && m_suppl) {
        for (const qvl_CEditorDesc& desc : cls->descs) AddComponent(desc, chunk);
    }
    GetSizer()->Layout();
    FitInside();
    Scroll(0, 0);
    Thaw();
}

void qvl_CEditorPropPanel::AddComponent(const qvl_CEditorDesc& desc, qvl_CUtilSnkChunk* chunk) {
    wxSizer* sizer = GetSizer();
    // Items from this index on belong to the new component, which is how its windows and its row
    // length are found afterwards.
    const std::size_t before = sizer->GetItemCount();
    try {
        Shown shown;
        shown.ident = desc.ident;
        shown.desc = desc.chunk;
        const qvl_CUtilStr ident(desc.ident.data(), desc.ident.size());
        shown.prop = m_suppl->SupplCreate(m_env.EnvGetMsgHandler(), desc.chunk->m_info, ident,
                                          m_componentTag);
        if (!shown.prop) return;  // the supplier has reported why
        shown.prop->PropInit(&m_env, desc.chunk.Get());
        shown.prop->PropCreateWindow(this, sizer);
        for (std::size_t i = before; i < sizer->GetItemCount(); ++i)
            if (wxWindow* window = sizer->GetItem(i)->GetWindow())
                shown.windows.emplace_back(window);
        PadRow(before);
        m_shown.push_back(std::move(shown));
        // The local was moved from, so the pointer comes from the stored entry. Owner and chunk
        // are set only after storing: if either call throws, Clear still finds the component.
        qvl_CGuiInterfProp* prop = m_shown.back().prop.Get();
        prop->DepSetOwn(&m_owner);
        prop->DepSetChunk(chunk);
    } catch (...) {
        ReportCurrentException();
        // If the row was already padded before the throw, the count is a multiple of three and
        // this adds nothing.
        PadRow(before);
    }
}

void qvl_CEditorPropPanel::PadRow(std::size_t itemsBefore) {
    wxSizer* sizer = GetSizer();
    const std::size_t added = sizer->GetItemCount() - itemsBefore;
    // Two added items get one spacer, four get two, and zero or three get none.
    for (std::size_t n = added; n % 3 != 0; ++n) sizer->AddSpacer(0);
}

void qvl_CEditorPropPanel::Clear() {
    // Open edits are committed while their object is still the shown one.
    for (Shown& shown : m_shown) {
        // The try sits inside the loop so that one failing component does not keep the next from
        // finishing its edits.
        try {
            shown.prop->DepFinish();
            shown.prop->DepSetOwn(nullptr);
        } catch (...) {
            ReportCurrentException();
        }
    }
    // Components go first: the controls hold them only weakly, so nothing a
    // control does while it is destroyed reaches a component or the owner.
    m_shown.clear();
    GetSizer()->Clear(true);
    // Removes child windows that the sizer did not manage.
    DestroyChildren();
}

void qvl_CEditorPropPanel::Flush() {
    for (Shown& shown : m_shown) shown.prop->DepFlush();
}

bool qvl_CEditorPropPanel::JumpToInfo(const std::vector<std::string>& infos) {
    for (const std::string& text : infos) {
        const qvl_CUtilStr info(text.data(), text.size());
        // An earlier info wins over an earlier component, and edited fields are tried for all
        // infos before any description is.
        for (Shown& shown : m_shown)
            if (shown.prop->DepJumpToInfo(info)) return true;
    }
    // A report about a description: its control is what the user looks for.
    for (const std::string& text : infos) {
        const qvl_CUtilStr info(text.data(), text.size());
        for (Shown& shown : m_shown) {
            if (!ChunkHoldsInfo(shown.desc.Get(), info) || shown.windows.empty()) continue;
            // The control is the last window a component adds. The weak reference is null if that
            // window has since been destroyed.
            wxWindow* control = shown.windows.back().get();
            if (!control) continue;
            control->SetFocus();
            return true;
        }
    }
    return false;
}

void qvl_CEditorPropPanel::ReportCurrentException() {
    // Call this only from inside a catch block; elsewhere there is no current exception to pass
    // on.
    qvl_EditorReportException(m_env.EnvGetMsgHandler(), std::current_exception());
}

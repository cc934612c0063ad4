// Loading a property-editor module the way a host does: dlopen, the one
// exported entrance, its interface tag and cover.
#pragma once
#include <string>
#include "quorvel/comp.h"

class qvl_CEditorModule {
public:
    qvl_CEditorModule() = default;
    ~qvl_CEditorModule();
    qvl_CEditorModule(const qvl_CEditorModule&) = delete;
    qvl_CEditorModule& operator=(const qvl_CEditorModule&) = delete;

    // Loads path with RTLD_NOW | RTLD_LOCAL, enters it and checks its
    // interface tag against the host's. On failure answers false with a
    // sentence in error and leaves nothing loaded.
    bool Load(const std::string& path, std::string& error);
    // Unloads the module (the cover is destroyed then).
    void Unload();

    bool IsLoaded() const noexcept { return m_handle != nullptr; }
    qvl_CCompModuleCover* GetCover() const noexcept { return m_cover; }
    const std::string& GetInterfaceTag() const noexcept { return m_tag; }
    int32_t GetTagSize() const noexcept { return m_tagSize; }
    const std::string& GetPath() const noexcept { return m_path; }
    // The tag every component request names: the interface tag up to its
    // second '_' ("quorvel_c164x12u").
    std::string GetComponentTag() const;

    // The module next to the running program, or the installed one
    // relative to it (qvl_locate.h).
    static std::string DefaultPath();

private:
    void* m_handle = nullptr;
    qvl_CCompModuleCover* m_cover = nullptr;
    std::string m_tag;
    std::string m_path;
    int32_t m_tagSize = 0;
};

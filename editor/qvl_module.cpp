/*
 * Opens a shared library, calls its entrance twice and keeps the handle, cover and tag only once
 * every check has passed. Load sets the members last, so each failing path closes its local handle
 * itself and the object stays unloaded. Whatever was created through the cover must be released
 * before Unload, because its code lives in the library.
 */
#include "qvl_module.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "qvl_locate.h"

qvl_CEditorModule::~qvl_CEditorModule() { Unload(); }

bool qvl_CEditorModule::Load(const std::string& path, std::string& error) {
    Unload();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load module \"" + path + "\": " + (why ? why : "unknown error");
        return false;
    }
    dlerror();
    auto entrance =
        reinterpret_cast<qvl_CompModuleEntrance>(dlsym(handle, "Quorvel_Module_Entrance"));
    if (!entrance) {
        error = "\"" + path + "\" is no module: it has no Quorvel_Module_Entrance";
        dlclose(handle);
        return false;
    }
    int32_t tagSize = 0;
    // The first call asks only for the tag's size; the second fills a buffer of that size and
    // fetches the cover.
    entrance(&tagSize, 0, nullptr, nullptr);
    if (tagSize <= 0 || tagSize > 4096) {
        error =
            "\"" + path + "\" gives an interface tag of impossible size " + std::to_string(tagSize);
        dlclose(handle);
        return false;
    }
    // The extra zero byte ends the tag even if the module fills all tagSize bytes.
    std::vector<char> buf(std::size_t(tagSize) + 1, '\0');
    qvl_CCompModuleCover* cover = nullptr;
    entrance(nullptr, tagSize, buf.data(), &cover);
    const std::string tag(buf.data(), strnlen(buf.data(), buf.size()));
    if (tag != qvl_SysInterfaceTag()) {
        error = "\"" + path + "\" was built for interface \"" + tag + "\", this editor speaks \"" +
                qvl_SysInterfaceTag() + "\"";
        dlclose(handle);
        return false;
    }
    if (!cover) {
        error = "\"" + path + "\" gives no module cover";
        dlclose(handle);
        return false;
    }
    m_handle = handle;
    m_cover = cover;
    m_tag = tag;
    m_tagSize = tagSize;
    m_path = path;
    return true;
}

void qvl_CEditorModule::Unload() {
    if (!m_handle) return;
    m_cover = nullptr;
    dlclose(m_handle);
    m_handle = nullptr;
}

std::string qvl_CEditorModule::GetComponentTag() const {
    const std::size_t first = m_tag.find('_');
    // For "quorvel_c164x12u_x" first is 7 and second 16, giving "quorvel_c164x12u". With fewer
    // than two underscores second is npos and the whole tag is returned.
    const std::size_t second = first == std::string::npos ? first : m_tag.find('_', first + 1);
    return m_tag.substr(0, second);
}

std::string qvl_CEditorModule::DefaultPath() { return qvl_LocateModule(qvl_LocateProgramDir()); }

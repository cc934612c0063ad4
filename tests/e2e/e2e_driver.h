// Driving the real qvl_editor under an X server with real input events
// (xdotool), as a person would: it learns where its parts are from the
// layout file the editor writes (QVL_EDITOR_LAYOUT), waits for windows by
// name and for the layout to reach a state, never for a fixed time.
#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvl_e2e {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int CenterX() const { return x + w / 2; }
    int CenterY() const { return y + h / 2; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }
    bool Contains(const Rect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// What the layout file says (see editor/qvl_editor_layout.h).
struct Layout {
    struct Prop {
        std::string ident;
        std::map<std::string, Rect> parts;  // help, label, control
    };
    std::string title;
    std::string shown;
    std::map<std::string, Rect> windows;
    std::vector<std::pair<std::string, Rect>> objects;
    std::vector<Prop> props;
    std::map<int, std::map<std::pair<int, int>, Rect>> cells;  // prop -> (row, col) -> cell
    struct Grid {
        int rows = 0, row = -1, col = -1;  // row count and cursor cell
        bool editing = false;              // a cell editor is open
    };
    std::map<int, Grid> grids;               // prop -> its grid
    std::map<int, std::string> texts;        // prop -> its combo's text
    std::map<int, std::vector<Rect>> items;  // prop -> rows of its list
    std::vector<Rect> messages;
    std::string status;
    std::string filter;  // the text of the object list's filter box
    bool hasFocus = false;
    Rect focus;
    // What the focused window belongs to: "prop 2 control", "objects", ...
    std::string focusIn;

    const Rect* Object(const std::string& name) const;
    // The control of the first property of that ident and label order (nth).
    const Prop* PropOf(const std::string& ident, int nth = 0) const;
    int PropIndex(const std::string& ident, int nth = 0) const;
};

Layout ParseLayout(const std::string& text);

class EditorSession {
public:
    // The editor will open project; logs and screenshots go to artifacts.
    EditorSession(const std::string& project, const std::string& artifacts);
    ~EditorSession();  // ends the editor if it still runs
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The file size limit (ulimit -f, in bytes) the editor starts under;
    // none unless set before Start.
    void SetFileSizeLimit(long bytes) { m_fileSizeLimit = bytes; }
    bool Start();
    bool IsRunning();
    // The id of our window whose name matches the extended regex, or "".
    std::string WaitForWindow(const std::string& nameRegex);
    // Waits until no window of ours matches.
    bool WaitForNoWindow(const std::string& nameRegex);
    // A popup (menu) of ours that was not there before: its id, or "".
    std::string WaitForPopup(const std::vector<std::string>& before);
    std::vector<std::string> Popups();
    // Waits until that popup is gone.
    bool WaitForPopupGone(const std::string& popup);
    // Where a window of ours is on the screen (empty when it is gone).
    Rect Geometry(const std::string& windowId);
    // Reads the layout until pred holds; what is a description for failures.
    bool WaitForLayout(const std::function<bool(const Layout&)>& pred, Layout& layout);
    Layout ReadLayout() const;

    void Click(const Rect& at, int button = 1);
    void DoubleClick(const Rect& at);
    void ClickAt(int x, int y, int button = 1);
    void Key(const std::string& keys);
    void Type(const std::string& text);
    void Focus(const std::string& windowId);
    // Saves a picture of the screen as artifacts/NN-name.png.
    bool Shot(const std::string& name);
    // The exit code once the editor has ended (-1: it did not, or crashed).
    int WaitForExit();

    const std::string& Log() const { return m_logPath; }
    std::string LogText() const;

    static constexpr int kDeadlineMs = 30000;

    // Moves the pointer there (and waits until it is there).
    void MoveTo(int x, int y);

private:
    bool Xdo(const std::vector<std::string>& args, std::string* out = nullptr);

    std::string m_project;
    std::string m_artifacts;
    std::string m_layoutPath;
    std::string m_logPath;
    pid_t m_pid = -1;
    int m_exitCode = -1;
    int m_shots = 0;
    long m_fileSizeLimit = -1;
};

}  // namespace qvl_e2e

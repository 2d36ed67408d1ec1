/*
 * Runs the real program on a private X server against a simulated instrument and drives it as a
 * user would. Input goes out as XTest events, and what the program shows comes back as a JSON map
 * that it writes when signalled. Start builds the server, the X connection, the simulator, the
 * program's folder and the process in that order, and TearDown takes them down with the process
 * first. Waits poll the map, the cursor file, the X server or the simulator until a condition
 * holds or the patience runs out. The first wait that fails sets lost_, which cuts later waits
 * short, so one cause does not cost a minute at each following step.
 */
#include "display_harness.h"

// The program's own headers before Xlib's, whose macros (None, Status, ...)
// would clash with names in them.
#include "app_fixture.h"
#include "platform/core.h"
#include "platform/ui/focus_frame.h"

#include <algorithm>

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace display_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Generous: a loaded machine under the sanitizers is slow, and a wait that
// succeeds returns at once.
constexpr auto kPatience = std::chrono::seconds(60);
// Between two looks at a condition that has no event of its own to wait on.
constexpr auto kLookAgain = std::chrono::milliseconds(40);
// Between two looks for the program's answer to a request.
constexpr auto kLookSoon = std::chrono::milliseconds(2);
// How long typed text may take to show before the walk types it again.
constexpr auto kRetypePatience = std::chrono::seconds(5);
// The program, in its own process, drops what arrives during its RTS hold
// as its own echo; the simulated instrument there cannot wait for it as it
// does for a host in its own process.  It answers this long after the hold,
// as a slow instrument would, so that a program thread woken late on a
// loaded machine still hears the whole reply.
constexpr double kTurnaroundMarginMs = 60.0;

// An unset or an empty KORVANE_TEST_OUTPUT falls back to the folder under /tmp, and "display" is
// appended in both cases. A failed creation is not reported here, since an existing folder is the
// usual case.
std::string OutputFolder() {
    const char* base = std::getenv("KORVANE_TEST_OUTPUT");
    const fs::path folder = fs::path(base && *base ? base : "/tmp/korvane-test-output") / "display";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder.string();
}

// The name becomes part of a file name, so the slashes of a parameterised test must go:
// "Families/CloneLevelFlowWalk" with the test "X/H518" gives "Families_CloneLevelFlowWalk.X_H518".
// Outside a running test there is no test info and the name is "display".
std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "display";
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

}  // namespace

// --- the X server -------------------------------------------------------------

class XServer {
public:
    // Returns once Xvfb has told its display number or has failed to. The constructor reports no
    // error itself: name_ stays empty on each failure, and Start checks for that.
    XServer(int width, int height) {
        // The read end is marked close-on-exec, so the child does not hold it. The write end must
        // stay inheritable, because Xvfb writes to it by the descriptor number given after
        // -displayfd.
        int fds[2];
        if (::pipe(fds) != 0) return;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // Xvfb tells the display number it took on the pipe, so no number is
        // guessed and no other server is disturbed.
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                         "-nolisten", "tcp", "-noreset",
                                         // The program draws without OpenGL; a server with GLX
                                         // loads a software renderer at every start.
                                         "-extension", "GLX"};
        // argv holds pointers into the strings of args, so args must not change or go away before
        // the spawn. The closing null pointer marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent has closed its own write end by now. If Xvfb dies without writing, the read
        // then returns 0 and ends the loop at once instead of using up the whole patience.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number is read byte by byte up to its line break, so "12\n" gives "12" and the
        // display name ":12". The patience applies to each byte, not to the whole number.
        while (pid_ > 0 && ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    // The pid is checked because kill with -1 would signal every process the user may signal. The
    // waitpid reaps the server, so no zombie is left behind for each test.
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// --- the test's own connection to it ---------------------------------------------

class XScreen {
public:
    // A server without XTest is of no use here, as clicks and keys go through it. The connection
    // is then closed and set to null, so Ok() answers for both the connection and the extension.
    explicit XScreen(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        // A window of the program can go between listing the windows and
        // asking about one of them (a box closing): that request then fails,
        // and the failure is taken as "not shown", not as the end of the
        // test process (Xlib's default handler exits).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event = 0, error = 0, major = 0, minor = 0;
        if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    ~XScreen() {
        if (display_) XCloseDisplay(display_);
    }
    bool Ok() const { return display_ != nullptr; }

    // XSync waits until the server has processed the request, so the pointer stands at its new
    // place when this returns. It says nothing of whether the program has handled the motion yet.
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
    }
    // A button event carries no position of its own and lands where the pointer is, hence the move
    // first. Two clicks go out with no pause between them, so that they count as a double click.
    void Button(int x, int y, unsigned button, int clicks = 1) {
        MoveTo(x, y);
        for (int i = 0; i < clicks; ++i) {
            XTestFakeButtonEvent(display_, button, True, CurrentTime);
            XTestFakeButtonEvent(display_, button, False, CurrentTime);
        }
        XSync(display_, False);
    }
    // A character the keyboard map has no key for is dropped without a word. Modifiers go down
    // before the key and come up after it in reverse order; one left down would change each later
    // key and click.
    void Key(KeySym sym, bool shift = false, bool control = false) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        if (code == 0) return;
        const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        const KeyCode controlCode = XKeysymToKeycode(display_, XK_Control_L);
        if (shift) XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
        if (control) XTestFakeKeyEvent(display_, controlCode, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (control) XTestFakeKeyEvent(display_, controlCode, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
        XSync(display_, False);
    }
    // ASCII text, one key a character (shifted where the keyboard needs it).
    void Type(const std::string& text) {
        for (const char c : text) {
            const KeySym sym = static_cast<unsigned char>(c);   // Latin-1 keysyms are the characters
            const KeyCode code = XKeysymToKeycode(display_, sym);
            // Shift is needed when the key's unshifted symbol is not the one wanted. For "A" the
            // key's first symbol is "a", so the key is pressed with shift; for "a" the two agree
            // and it is pressed alone.
            Key(sym, code != 0 && XkbKeycodeToKeysym(display_, code, 0, 0) != sym);
        }
    }

    // XQueryTree lists the children of the root from the bottom of the stack to the top, and this
    // order is kept. Callers rely on it: the last entry is the topmost window. There is no window
    // manager to wrap the program's windows in frames, so its top-level windows are direct
    // children of the root.
    std::vector<TopLevel> Mapped() {
        std::vector<TopLevel> out;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return out;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            // A window that closed after the listing fails this request and is left out, like one
            // that is not viewable.
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
            if (a.width <= 3 && a.height <= 3) continue;   // the toolkit's own helper windows
            TopLevel t;
            t.window = children[i];
            t.rect = {a.x, a.y, a.width, a.height};
            t.title = Title(children[i]);
            Window owner = 0;
            if (XGetTransientForHint(display_, children[i], &owner)) t.transientFor = owner;
            out.push_back(t);
        }
        if (children) XFree(children);
        return out;
    }

    // The top-level window that holds the keyboard focus, 0 when none does.
    // A key pressed before a new box has it would go to the window below.
    unsigned long FocusedTopLevel() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        const Window rootWindow = DefaultRootWindow(display_);
        // The focus may sit on a window nested inside the top-level one, so the search climbs from
        // parent to parent until the parent is the root. None and PointerRoot are not windows and
        // give 0.
        while (focus != None && focus != PointerRoot && focus != rootWindow) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return 0;
            // Only the parent is of interest, but Xlib allocates the list of children on each call
            // and the caller has to free it.
            if (children) XFree(children);
            if (parent == rootWindow) return focus;
            focus = parent;
        }
        return 0;
    }

    // Window ids from bottom to top. WindowMap::Find uses a window's place in this list as its
    // level.
    std::vector<unsigned long> Stacking() {
        std::vector<unsigned long> out;
        for (const TopLevel& t : Mapped()) out.push_back(t.window);
        return out;
    }

    // Sends the message a window manager sends when its close box is clicked, as no window manager
    // runs here. It is a request: the program may ask a question in a box instead of closing.
    void Close(unsigned long window) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &e);
        XSync(display_, False);
    }

    int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
    int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

    // Without a window manager the program's top-level window takes the
    // size it is given, as one a user resized.
    void Resize(unsigned long window, int width, int height) {
        XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
    }

    // XGetImage fails for a rectangle that reaches past the screen, so it is cut to the screen
    // first. With x -10 and width 50 the right edge is 40, the left edge becomes 0 and the width
    // 40. When nothing is left the image is null, with width and height 0, and the loops over its
    // pixels do not run.
    QImage Grab(const Rect& r) {
        Rect clipped = r;
        clipped.w = std::min(r.x + r.w, Width()) - std::max(r.x, 0);
        clipped.h = std::min(r.y + r.h, Height()) - std::max(r.y, 0);
        clipped.x = std::max(r.x, 0);
        clipped.y = std::max(r.y, 0);
        if (clipped.Empty()) return {};
        // Taken from the root window, so the image holds what a user sees at that place, including
        // another window that covers the control.
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), clipped.x, clipped.y,
                                  static_cast<unsigned>(clipped.w), static_cast<unsigned>(clipped.h), AllPlanes,
                                  ZPixmap);
        if (!image) return {};
        QImage out(clipped.w, clipped.h, QImage::Format_RGB32);
        for (int y = 0; y < clipped.h; ++y)
            for (int x = 0; x < clipped.w; ++x)
                out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return out;
    }

private:
    // Reads the UTF-8 title. The length 1024 counts units of 32 bits, so up to 4096 bytes are
    // fetched. A window without the property, or one already gone, has an empty title.
    std::string Title(Window w) {
        const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, w, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
                Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return title;
    }

    Display* display_ = nullptr;
};

// --- the window map ---------------------------------------------------------------

namespace {

// The prefix selects one of a control's rectangles: "" reads x, y, w and h, while "v" reads vx,
// vy, vw and vh. A missing key counts as 0, so a control listed without its visible part gets a
// rectangle of no size.
Rect RectOf(const QJsonObject& o, const char* prefix) {
    const QString p = QString::fromLatin1(prefix);
    return {o[p + "x"].toInt(), o[p + "y"].toInt(), o[p + "w"].toInt(), o[p + "h"].toInt()};
}

// A file that is missing, does not parse or holds an empty object gives nullopt, and Answer then
// goes on looking. The serial is written only for a usable map; it tells a new answer from an old
// one.
std::optional<WindowMap> ReadMap(const std::string& path, int* serial) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
    if (root.isEmpty()) return std::nullopt;
    *serial = root["serial"].toInt();
    WindowMap map;
    map.cursor = static_cast<unsigned>(root["cursor"].toInteger());
    for (const QJsonValue& v : root["windows"].toArray()) {
        const QJsonObject o = v.toObject();
        TopLevel t;
        t.window = static_cast<unsigned long>(o["window"].toInteger());
        t.title = o["title"].toString().toStdString();
        t.rect = RectOf(o, "");
        map.windows.push_back(t);
    }
    for (const QJsonValue& v : root["controls"].toArray()) {
        const QJsonObject o = v.toObject();
        Control c;
        c.kind = o["kind"].toString().toStdString();
        c.id = o["id"].toInt();
        c.text = o["text"].toString().toStdString();
        // The defaults matter where the program leaves a key out: such a control counts as
        // enabled, not selected and without focus.
        c.enabled = o["enabled"].toBool(true);
        c.selected = o["selected"].toBool(false);
        c.focus = o["focus"].toBool(false);
        c.widgetClass = o["class"].toString().toStdString();
        c.window = static_cast<unsigned long>(o["window"].toInteger());
        c.rect = RectOf(o, "");
        c.visible = RectOf(o, "v");
        // The sizes are taken over only when the program measured them. Reading absent keys would
        // give 0, which looks like a text that needs no room, whereas the checks leave out a
        // control only when its need is negative.
        if (o.contains("needw")) {
            c.need = {0, 0, o["needw"].toInt(), o["needh"].toInt()};
            c.room = {0, 0, o["roomw"].toInt(), o["roomh"].toInt()};
        }
        if (o.contains("editneedw")) {
            c.editNeed = {0, 0, o["editneedw"].toInt(), o["editneedh"].toInt()};
            c.editRoom = {0, 0, o["editroomw"].toInt(), o["editroomh"].toInt()};
            c.editFirst = o["editfirst"].toInt();
        }
        c.scrollWidth = o["scrollw"].toInt();
        c.scrollHeight = o["scrollh"].toInt();
        map.controls.push_back(c);
    }
    return map;
}

// The small counterpart of ReadMap, with a serial of its own. WaitUntilIdle can look at the cursor
// many times without a whole map being written and parsed each time.
std::optional<unsigned> ReadCursor(const std::string& path, int* serial) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
    if (root.isEmpty()) return std::nullopt;
    *serial = root["serial"].toInt();
    return static_cast<unsigned>(root["cursor"].toInteger());
}

}  // namespace

// The same id can occur in several windows, for instance in the page and in a box above it, and
// the topmost window wins. With the stacking {A, B}, a match in B (level 1) beats one in A (level
// 0). A window not in the list has level -1, so with an empty list the first match is kept.
// Entries of kind "item" are passed over.
std::optional<Control> WindowMap::Find(int id, const std::vector<unsigned long>& stacking) const {
    std::optional<Control> best;
    std::ptrdiff_t bestLevel = -1;
    for (const Control& c : controls) {
        if (c.id != id || c.kind == "item") continue;
        const auto at = std::find(stacking.begin(), stacking.end(), c.window);
        const std::ptrdiff_t level = at == stacking.end() ? -1 : at - stacking.begin();
        if (!best || level > bestLevel) {
            best = c;
            bestLevel = level;
        }
    }
    return best;
}

// Compares the whole text, including any "&" that marks a mnemonic, and returns the first match in
// the map's order. An empty kind accepts every kind.
std::optional<Control> WindowMap::FindText(const std::string& text, const std::string& kind) const {
    for (const Control& c : controls)
        if (c.text == text && (kind.empty() || c.kind == kind)) return c;
    return std::nullopt;
}

std::optional<Control> WindowMap::Focused() const {
    for (const Control& c : controls)
        if (c.focus) return c;
    return std::nullopt;
}

// Text for a failure message. Controls without text are left out, except edits and combo boxes,
// where being empty is itself worth knowing.
std::string WindowMap::Describe() const {
    std::ostringstream out;
    for (const TopLevel& t : windows) out << "window 0x" << std::hex << t.window << std::dec << " \"" << t.title << "\"\n";
    for (const Control& c : controls) {
        if (c.text.empty() && c.kind != "edit" && c.kind != "combo") continue;
        out << "  " << c.kind << " " << c.id << " \"" << c.text << "\" at " << c.rect.x << "," << c.rect.y << " "
            << c.rect.w << "x" << c.rect.h << (c.enabled ? "" : " disabled") << "\n";
    }
    return out.str();
}

// --- the fixture ---------------------------------------------------------------------

ProgramOnDisplay::ProgramOnDisplay() = default;
// Defined here, where XServer and XScreen are complete types: a unique_ptr cannot delete a type
// that is only declared.
ProgramOnDisplay::~ProgramOnDisplay() = default;

// Each part needs the one before it: the connection needs the server's name, the program's
// settings need the simulator's line, and the program needs the display and the map path in its
// environment. When this returns without a failure, the home page is on the screen and frame_
// names its window.
void ProgramOnDisplay::Start(const Options& options) {
    options_ = options;
    server_ = std::make_unique<XServer>(options.screenWidth, options.screenHeight);
    ASSERT_FALSE(server_->Name().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    screen_ = std::make_unique<XScreen>(server_->Name());
    ASSERT_TRUE(screen_->Ok()) << "no XTest on " << server_->Name();

    const sim::DeviceProfile* profile = sim::FindProfile(options.profile);
    ASSERT_NE(profile, nullptr) << options.profile;
    sim_ = std::make_unique<sim::Simulator>(sim::SimTiming::From(hart::Timing::Real(), kTurnaroundMarginMs));
    const std::size_t device = sim_->AddDevice(*profile, options.address);
    // The tag is set before the simulator starts, so the program cannot read the profile's own tag
    // first.
    sim_->ModifyState(device, [&](sim::DeviceState& s) { s.tag = options.tag; });
    ASSERT_TRUE(sim_->Start()) << sim_->Error();

    copy_ = std::make_unique<app_test::ProgramCopy>();
    // The path of the line is asked for only after the simulator has started, and the settings are
    // written before the program starts and reads them.
    copy_->WriteComIni(9, sim_->SlavePath());
    copy_->SetLanguage(options.language);
    folder_ = copy_->Folder();
    mapPath_ = folder_ + "window-map.json";
    program_ = app_test::StartProgram(*copy_, {},
                                      {{"QT_QPA_PLATFORM", "xcb"},
                                       {"DISPLAY", server_->Name()},
                                       {"KORVANE_WINDOW_MAP", mapPath_},
                                       // Message boxes are shown, as to a user, not answered by a log.
                                       {"KORVANE_MESSAGE_LOG", ""}});
    ASSERT_GT(program_, 0);

    // The empty stacking list is enough here, as the condition asks for exactly one window.
    const WindowMap map = WaitForMap(
        [](const WindowMap& m) { return m.windows.size() == 1 && m.Find(1001, {}).has_value(); },
        "the frame with the home page");
    ASSERT_FALSE(map.windows.empty());
    // The frame's id and title are kept as the reference for later: message boxes must belong to
    // this window, the close request goes to it, and ExpectOnlyTheFrameMapped compares with both.
    frame_ = map.windows.front().window;
    frameTitle_ = map.windows.front().title;
}

// The server takes the new size at once, but the program lays out its page later. Waiting for the
// program's own map to report the size keeps the next step from using old positions.
void ProgramOnDisplay::ResizeFrame(int width, int height) {
    screen_->Resize(frame_, width, height);
    WaitForMap(
        [&](const WindowMap& m) {
            for (const TopLevel& t : m.windows)
                if (t.window == frame_) return t.rect.w == width && t.rect.h == height;
            return false;
        },
        "the frame at " + std::to_string(width) + "x" + std::to_string(height));
}

// The program goes first, since it uses the display, the folder and the line that follow. The X
// connection is closed before its server, because Xlib ends the whole test process when a
// connection breaks under it. A program that has already ended has program_ at -1 and is not
// signalled.
void ProgramOnDisplay::TearDown() {
    if (program_ > 0) {
        ::kill(program_, SIGKILL);
        int status = 0;
        ::waitpid(program_, &status, 0);
        program_ = -1;
    }
    screen_.reset();
    server_.reset();
    copy_.reset();
    sim_.reset();
}

// A signal sent too early would end the program, as that is the default action of SIGUSR1 and
// SIGUSR2. False means the program has ended. Running out of time still gives true, and Answer
// then reports the missing map.
bool ProgramOnDisplay::ReadyForRequests(const Clock::time_point& deadline) {
    // Until the program has written its first map it has no handler for the
    // request signals yet.
    std::error_code ignored;
    while (!fs::exists(mapPath_, ignored) && Clock::now() < deadline) {
        int status = 0;
        // With WNOHANG, waitpid returns the pid only once the process has ended, and reaps it in
        // doing so. The pid is then forgotten, since it may be given to another process.
        if (::waitpid(program_, &status, WNOHANG) == program_) {
            program_ = -1;
            ADD_FAILURE() << "the program ended (status " << status << ") before it was ready";
            return false;
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    return true;
}

// One request and its answer, shared by Map and Cursor, which each pass their own signal, file,
// stamp and serial. The stamp is a cheap test that the file has changed; the serial then proves
// that the content is newer than the last answer. If the last serial was 7, a file with 7 is
// passed over and one with 8 is returned. Nullopt comes with a recorded failure.
template <typename T>
std::optional<T> ProgramOnDisplay::Answer(int signal, const std::string& path, FileStamp* stamp, int* lastSerial,
                                          const std::function<std::optional<T>(const std::string&, int*)>& read) {
    const auto deadline = Clock::now() + kPatience;
    if (!ReadyForRequests(deadline)) return std::nullopt;
    const int asked = *lastSerial;
    ::kill(program_, signal);
    // The answer is a new file renamed over the old one: only a file not
    // seen before is read (a whole map costs time to parse), and it is
    // looked for often, as the program answers within milliseconds.
    while (Clock::now() < deadline) {
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 &&
            (now.st_ino != stamp->inode || now.st_mtim.tv_nsec != stamp->nanoseconds || now.st_size != stamp->size)) {
            *stamp = {now.st_ino, now.st_mtim.tv_nsec, now.st_size};
            int serial = 0;
            // A file that cannot be used, or one with an old serial, does not end the wait. Its
            // stamp is already stored, so it is not parsed again.
            if (auto got = read(path, &serial); got && serial > asked) {
                *lastSerial = serial;
                return got;
            }
        }
        int status = 0;
        if (::waitpid(program_, &status, WNOHANG) == program_) {
            program_ = -1;
            ADD_FAILURE() << "the program ended (status " << status << ") while a map was asked for";
            return std::nullopt;
        }
        std::this_thread::sleep_for(kLookSoon);
    }
    ADD_FAILURE() << "the program wrote no window map";
    return std::nullopt;
}

// Gives an empty map when the program has ended or does not answer, so a caller must not take an
// empty map for an empty screen.
WindowMap ProgramOnDisplay::Map() {
    if (program_ <= 0) return {};
    return Answer<WindowMap>(SIGUSR1, mapPath_, &mapStamp_, &lastSerial_, ReadMap).value_or(WindowMap{});
}

std::optional<unsigned> ProgramOnDisplay::Cursor() {
    if (program_ <= 0) return std::nullopt;
    return Answer<unsigned>(SIGUSR2, mapPath_ + ".cursor", &cursorStamp_, &lastCursorSerial_, ReadCursor);
}

// Looks at a fresh map until `done` accepts one, and returns that map. `done` runs once for each
// look, so whatever it stores in the caller's variables must be reset each time. After an earlier
// failure it is not called at all: the current map comes back at once, and callers check what they
// found. On a timeout the last map seen is returned.
WindowMap ProgramOnDisplay::WaitForMap(const std::function<bool(const WindowMap&)>& done, const std::string& what) {
    if (lost_) return Map();
    const auto deadline = Clock::now() + kPatience;
    WindowMap map;
    while (program_ > 0 && Clock::now() < deadline) {
        map = Map();
        if (done(map)) return map;
        std::this_thread::sleep_for(kLookAgain);
    }
    Fail("waited in vain for " + what, &map);
    return map;
}

// The stacking is read anew at each look, because a box may open while the walk waits. A control
// that never comes gives a default Control, after the failure has been recorded.
Control ProgramOnDisplay::WaitForControl(int id) {
    std::optional<Control> found;
    WaitForMap([&](const WindowMap& m) { return (found = m.Find(id, Stacking())).has_value(); },
               "control " + std::to_string(id));
    return found.value_or(Control{});
}

// The count must be taken before the click that starts the job. With 40 requests before it, this
// first waits for the 41st; without that, a look taken before the program has put up its wait
// cursor would find it idle and return too soon.
void ProgramOnDisplay::WaitUntilIdle(std::optional<std::size_t> requestsBefore) {
    if (requestsBefore)
        WaitForSim([&](const sim::DeviceState&) { return sim_->Requests().size() > *requestsBefore; }, "a request");
    if (lost_) return;
    constexpr unsigned kWaitCursor = 32514;
    // A long task (a report that reads hundreds of values) is busy, not stuck,
    // while the instrument keeps receiving requests: the patience counts from
    // the last request, so a loaded machine slows the walk without failing it.
    std::size_t seen = sim_->Requests().size();
    auto deadline = Clock::now() + kPatience;
    while (program_ > 0 && Clock::now() < deadline) {
        // Only the cursor, not a whole map: a page's read takes many looks.
        if (const auto cursor = Cursor(); cursor && *cursor != kWaitCursor) return;
        // A new request moves the deadline to a full patience from now, so a job of several
        // minutes passes as long as no gap between two looks that find new requests reaches 60
        // seconds.
        if (const std::size_t now = sim_->Requests().size(); now != seen) {
            seen = now;
            deadline = Clock::now() + kPatience;
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    const WindowMap map = Map();
    Fail("waited in vain for the wait cursor to go", &map);
}

// A control that is not in the map counts as not showing the text, even when the text wanted is
// empty.
bool ProgramOnDisplay::Shows(const WindowMap& map, int id, const std::string& text) {
    const auto c = map.Find(id, Stacking());
    return c && c->text == text;
}

void ProgramOnDisplay::WaitForText(int id, const std::string& text) {
    WaitForMap([&](const WindowMap& m) { return Shows(m, id, text); },
               "control " + std::to_string(id) + " to show \"" + text + "\"");
}

// Reads the text from the program's own dictionary, so that a walk does not repeat its wording.
// Every language other than "EN" uses the "CN" section. A key that is not found gives an empty
// text.
std::string ProgramOnDisplay::DictionaryText(const std::string& key) const {
    char text[1024] = {};
    GetPrivateProfileString(key.c_str(), options_.language == "EN" ? "EN" : "CN", "", text, sizeof text,
                            (folder_ + "standard.dict").c_str());
    // As the program shows it: a backslash and "n" stand for a line break.
    std::string shown = text;
    // The two characters are replaced by one, so the search goes on at the place after the new
    // line break. In "a\nb" the mark is found at 1, and the next search starts at 2, on the "b".
    for (std::size_t at = shown.find("\\n"); at != std::string::npos; at = shown.find("\\n", at + 1))
        shown.replace(at, 2, "\n");
    return shown;
}

std::vector<unsigned long> ProgramOnDisplay::Stacking() { return screen_ ? screen_->Stacking() : std::vector<unsigned long>{}; }

// Turns the wheel one notch at a time and looks at a fresh map after each, since the distance a
// notch scrolls is up to the program. The limit of 60 turns ends the loop for a control that never
// fits whole into the view.
void ProgramOnDisplay::ScrollIntoView(int id) {
    for (int turn = 0; turn < 60; ++turn) {
        const WindowMap map = Map();
        const std::vector<unsigned long> stacking = Stacking();
        const auto c = map.Find(id, stacking);
        // Only a page's control in the view (0xE900) is scrolled to.
        const auto view = map.Find(0xE900, stacking);
        // Nothing is scrolled for a control that is absent, that belongs to another window such as
        // a box, or that already lies whole in the view. An absent one is left to the caller's
        // wait.
        if (!c || !view || view->visible.Empty() || c->window != view->window || view->visible.Contains(c->rect)) return;
        const Rect& room = view->visible;
        unsigned button = 0;   // X wheel buttons: 4 up, 5 down, 6 left, 7 right
        // Up and down come before left and right. For a view from y 100 with height 400, a control
        // at 520 with height 24 ends at 544, past 500, so the wheel turns down.
        if (c->rect.y + c->rect.h > room.y + room.h) button = 5;
        else if (c->rect.y < room.y) button = 4;
        else if (c->rect.x + c->rect.w > room.x + room.w) button = 7;
        else if (c->rect.x < room.x) button = 6;
        else return;
        // The wheel over the view's own left margin, where no control would
        // take it (a combo box under the pointer would change its choice).
        screen_->Button(room.x + 3, room.y + room.h / 2, button);
    }
}

// The focus check comes first, because the click itself may move the focus and hide what the page
// did on entry. Scrolling comes before the wait, so that the position used for the click is the
// one after scrolling.
void ProgramOnDisplay::ClickControl(int id) {
    CheckEntryFocus();
    ScrollIntoView(id);
    Control c = WaitForControl(id);
    // A control enabled by the end of the page's job may have moved by then
    // (a row shown or hidden above it): the click goes where the map that
    // shows it enabled has it, not where it stood while disabled.
    if (!c.enabled) WaitForMap([&](const WindowMap& m) {
            const auto now = m.Find(id, Stacking());
            if (now && now->enabled) c = *now;
            return now && now->enabled;
        }, "control " + std::to_string(id) + " to be enabled");
    // The click goes to the centre of the visible part, not of the whole control, whose own centre
    // may lie outside the view.
    if (c.visible.Empty()) return Fail("control " + std::to_string(id) + " is not on the screen");
    screen_->Button(c.visible.CentreX(), c.visible.CentreY(), 1);
}

void ProgramOnDisplay::ClickTreeItem(const std::string& label) {
    // The tree takes no click while the program works (a page's read or
    // write): a user waits for the wait cursor to go, and so does the walk.
    WaitUntilIdle();
    // Has to come before the click: it checks the page about to be left, and after the click the
    // map would show the next one.
    CheckPageLeft();
    std::optional<Control> item;
    WaitForMap(
        [&](const WindowMap& m) {
            // An item found in an earlier look may have moved or gone, so each look starts without
            // one.
            item.reset();
            // The label has to match from the first character that is not a blank: "HART Device("
            // finds an item that goes on with more text after the bracket. A text of blanks only
            // is cut to an empty one and does not match. If several items match, the last one is
            // taken.
            for (const Control& c : m.controls)
                if (c.kind == "item" && !c.visible.Empty() &&
                    c.text.substr(std::min(c.text.find_first_not_of(' '), c.text.size())).rfind(label, 0) == 0)
                    item = c;
            return item.has_value();
        },
        "the tree item \"" + label + "\"");
    // On the label: a tree item is chosen by its text, not beside it.
    if (item) screen_->Button(item->visible.x + std::min(item->visible.w / 2, 12), item->visible.CentreY(), 1);
    // Remembered so that the first action on the new page checks where the keyboard focus went.
    entered_ = label;
}

// The click opens the list, whose entries then appear in the map as items with id 0. The first
// visible entry that `wanted` accepts is clicked. Returns the entry's text, or an empty string
// when none came.
std::string ProgramOnDisplay::ChooseComboEntry(int id, const std::function<bool(const std::string&)>& wanted) {
    ClickControl(id);
    std::optional<Control> item;
    WaitForMap(
        [&](const WindowMap& m) {
            item.reset();
            for (const Control& c : m.controls)
                if (!item && c.kind == "item" && c.id == 0 && wanted(c.text) && !c.visible.Empty()) item = c;
            return item.has_value();
        },
        "the entry wanted in the open list of combo box " + std::to_string(id));
    if (!item) return {};
    screen_->Button(item->visible.CentreX(), item->visible.CentreY(), 1);
    // The walk goes on only when the closed combo box shows the choice; until then the list may
    // still be open and take the next click.
    WaitForText(id, item->text);
    return item->text;
}

void ProgramOnDisplay::ChooseComboEntry(int id, const std::string& entry) {
    ChooseComboEntry(id, [&](const std::string& text) { return text == entry; });
}

void ProgramOnDisplay::Retype(int id, const std::string& text) {
    // Keys go where the X input focus is: after a box has closed, the window
    // below takes it back only when the program gets to it, and a loaded
    // display may still lose a key.  A user who does not see the text types
    // it again; so does the walk, twice at most.
    for (int attempt = 1; attempt <= 3 && !lost_; ++attempt) {
        // The control is looked up before the click to learn its window, which must hold the focus
        // before a key is sent.
        const Control c = WaitForControl(id);
        ClickControl(id);
        if (!WaitForFocus(c.window)) return;
        screen_->Key(XK_a, false, true);   // select all
        screen_->Key(XK_BackSpace);
        screen_->Type(text);
        if (attempt > 1) LogRepeat("typed \"" + text + "\" into " + std::to_string(id) + " again (attempt " +
                                   std::to_string(attempt) + ")");
        // The first two attempts get 5 seconds each to show the text. The last one is left to
        // WaitForText below, which has the full patience and reports the failure with what the
        // program shows.
        if (attempt == 3) break;
        const auto deadline = Clock::now() + kRetypePatience;
        while (Clock::now() < deadline && program_ > 0) {
            if (Shows(Map(), id, text)) return;
            std::this_thread::sleep_for(kLookAgain);
        }
    }
    WaitForText(id, text);
}

// `window` must be a top-level window, as the focus is compared after climbing to that level.
// False means the keys must not be sent, and the failure has already been recorded.
bool ProgramOnDisplay::WaitForFocus(unsigned long window) {
    if (lost_) return false;
    const auto deadline = Clock::now() + kPatience;
    while (screen_->FocusedTopLevel() != window) {
        if (Clock::now() >= deadline) {
            const WindowMap map = Map();
            Fail("the window never took the keyboard focus", &map);
            return false;
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    return true;
}

void ProgramOnDisplay::ClickAt(int x, int y) {
    CheckEntryFocus();
    screen_->Button(x, y, 1);
}

// Leaves out the entry check, which asks the program for maps first, so the click goes out at once
// while the job still runs.
void ProgramOnDisplay::ClickAtWhileBusy(int x, int y) { screen_->Button(x, y, 1); }

void ProgramOnDisplay::DoubleClickAt(int x, int y) { screen_->Button(x, y, 1, 2); }

void ProgramOnDisplay::WheelAt(int x, int y, unsigned button, int notches) {
    CheckEntryFocus();
    for (int i = 0; i < notches; ++i) screen_->Button(x, y, button);
}

// The name is an X keysym name such as "Return" or "slash", not a character. The key goes to
// whichever window has the focus; PressKeyInto waits for the right one first.
void ProgramOnDisplay::PressKey(const char* keysymName) {
    CheckEntryFocus();
    screen_->Key(XStringToKeysym(keysymName));
}

void ProgramOnDisplay::PressKeyInto(unsigned long window, const char* keysymName) {
    if (WaitForFocus(window)) PressKey(keysymName);
}

// Replaces the text in the window's focused field. Unlike Retype it neither clicks a field nor
// checks that the text arrived.
void ProgramOnDisplay::TypeInto(unsigned long window, const std::string& text) {
    if (!screen_ || !WaitForFocus(window)) return;
    screen_->Key(XK_a, false, true);   // select all
    screen_->Key(XK_BackSpace);
    screen_->Type(text);
}

std::string ProgramOnDisplay::ButtonText(const std::string& english) const {
    // A box's standard buttons speak the program's language (Qt's own
    // translations of them).
    static const std::pair<const char*, const char*> kChinese[] = {
        {"&Yes", "是(&Y)"}, {"&No", "否(&N)"}, {"OK", "确定"}, {"Cancel", "取消"}, {"Retry", "重试"}};
    if (options_.language == "EN") return english;
    for (const auto& [en, cn] : kChinese) {
        // The mark "&" is kept or left out as the caller wrote it: "&Yes" gives "是(&Y)" and "Yes"
        // gives "是(Y)". A label that is not in the table comes back unchanged.
        std::string plainEnglish = en, plainChinese = cn;
        std::erase(plainEnglish, '&');
        std::erase(plainChinese, '&');
        if (english == en) return cn;
        if (english == plainEnglish) return plainChinese;
    }
    return english;
}

// Finds the box by its button, whose text must match the map's exactly, so a mnemonic mark has to
// be given too. The box's text is read before the key is sent, as it is gone once the box closes.
std::string ProgramOnDisplay::AnswerBoxWithKey(const std::string& english, const char* keysymName) {
    const std::string button = ButtonText(english);
    std::optional<Control> shown;
    WaitForMap([&](const WindowMap& m) { return (shown = m.FindText(button, "button")).has_value(); },
               "a box with the button " + button);
    if (!shown) return {};
    const std::string texts = ReadBox(shown->window);
    AnswerUntilClosed(shown->window, [&] { PressKeyInto(shown->window, keysymName); });
    return texts;
}

namespace {

// The labels of a top-level window as the map lists them, one a line.
std::string LabelsOf(const WindowMap& map, unsigned long window) {
    // A label whose text is already contained in what was collected is left out, so a text listed
    // twice appears once.
    std::string texts;
    for (const Control& c : map.controls)
        if (c.window == window && c.kind == "static" && !c.text.empty() && texts.find(c.text) == std::string::npos)
            texts += (texts.empty() ? "" : "\n") + c.text;
    return texts;
}

}  // namespace

std::string ProgramOnDisplay::ReadBox(unsigned long box) {
    std::string texts;
    WaitForMap([&](const WindowMap& m) { return !(texts = LabelsOf(m, box)).empty(); }, "the box's text");
    return texts;
}

// Makes a repeated input visible in the output and in the test report. The property has one key,
// so the report keeps the last repeat of a test, while the printed lines show them all.
void ProgramOnDisplay::LogRepeat(const std::string& what) {
    const std::string line = "[ repeat   ] " + what;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ::testing::Test::RecordProperty("repeat", line);
}

void ProgramOnDisplay::AnswerUntilClosed(unsigned long box, const std::function<void()>& answer) {
    // Asks the X server, not the program, and compares the window's id. A second box that opens as
    // soon as the first closes is therefore not answered by mistake.
    const auto boxShown = [&] {
        const std::vector<TopLevel> mapped = MappedWindows();
        return std::any_of(mapped.begin(), mapped.end(), [&](const TopLevel& t) { return t.window == box; });
    };
    // A display under load can lose an input that comes as the box appears:
    // the answer is given again while that same box still stands.
    for (int attempt = 0; attempt < 3 && !lost_ && boxShown(); ++attempt) {
        if (attempt > 0) LogRepeat("answered box " + std::to_string(box) + " again (attempt " + std::to_string(attempt + 1) + ")");
        answer();
        const auto spell = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < spell && boxShown()) std::this_thread::sleep_for(kLookAgain);
    }
    // The program's own map must have dropped the box as well. AnswerMessageBox takes two windows
    // in the map as a sign of a new box, and would otherwise pick up the one just closed.
    WaitForMap([&](const WindowMap& m) {
        return std::none_of(m.windows.begin(), m.windows.end(), [&](const TopLevel& t) { return t.window == box; });
    }, "the box to close");
}

// Waits for a second window, takes the topmost one as the box and clicks the button with the given
// label. The label is given without its mnemonic mark, as the marks are removed from the map's
// texts before comparing. Returns the box's text even when the button is not there, and an empty
// string when no box came.
std::string ProgramOnDisplay::AnswerMessageBox(const std::string& english) {
    const std::string button = ButtonText(english);
    const WindowMap map = WaitForMap([](const WindowMap& m) { return m.windows.size() >= 2; }, "a message box");
    const std::vector<TopLevel> mapped = MappedWindows();
    if (mapped.size() < 2) return {};
    // The windows are listed from bottom to top, so the last one is the box in front.
    const TopLevel& box = mapped.back();
    EXPECT_EQ(box.transientFor, frame_) << "the box \"" << box.title << "\" belongs to the frame";
    const std::string texts = ReadBox(box.window);
    std::optional<Control> target;
    for (const Control& c : map.controls) {
        if (c.window != box.window) continue;
        std::string label = c.text;
        std::erase(label, '&');   // the mnemonic mark
        if (c.kind == "button" && label == button) target = c;
    }
    if (!target) {
        Fail("the box has no button \"" + button + "\"", &map);
        return texts;
    }
    AnswerUntilClosed(box.window, [&] { screen_->Button(target->visible.CentreX(), target->visible.CentreY(), 1); });
    return texts;
}

void ProgramOnDisplay::ShowShortReplyNote(const std::string& label, std::uint8_t command, int note, int reEnter,
                                          const std::string& name) {
    // The simulated fault covers only the given command of the instrument at index 0. The
    // functions capture local names by reference, which holds because both run before this call
    // returns.
    ShowEnterFailureNote(label,
                         {command, [&] { Sim().SetFault(0, command, sim::ShortDataFault(3)); },
                          [&] { Sim().ClearFaults(); }, note, reEnter},
                         name);
}

void ProgramOnDisplay::ShowEnterFailureNote(const std::string& label, const EnterFailure& failure,
                                            const std::string& name) {
    const int note = failure.note, reEnter = failure.reEnter;
    const std::uint8_t command = failure.command;
    // The fault must be in place before the click, since the page reads the instrument as soon as
    // it is opened.
    failure.fail();
    ClickTreeItem(label);
    // A page tells the failed read by a box and its note, or by its note alone.
    const WindowMap failed = WaitForMap([&](const WindowMap& m) {
        return m.windows.size() >= 2 || (m.Find(note, {}) && m.Find(reEnter, {}));
    }, "the failed enter read's box or note");
    if (failed.windows.size() >= 2) {
        const std::vector<TopLevel> mapped = MappedWindows();
        if (!mapped.empty() && mapped.back().window != frame_) {
            const unsigned long box = mapped.back().window;
            EXPECT_NE(ReadBox(box).find(std::to_string(command)), std::string::npos)
                << "the failure box names command " << int{command};
            AnswerUntilClosed(box, [&] { PressKeyInto(box, "Return"); });
        }
    }
    // Both ways of telling the failure end in the same state: no box open, and the note and the
    // re-enter button on the page.
    WaitForMap([&](const WindowMap& m) { return m.windows.size() == 1 && m.Find(note, {}) && m.Find(reEnter, {}); },
               "the enter-failure note and its re-enter button");
    WaitUntilIdle();
    ExpectNoTextCut();
    Screenshot(name);
    // The fault is removed before the page is entered again, so this second read can succeed. The
    // note going away is the proof that it did.
    failure.mend();
    ClickControl(reEnter);
    WaitForMap([&](const WindowMap& m) { return !m.Find(note, {}); }, "the page read again");
    WaitUntilIdle();
}

void ProgramOnDisplay::ConnectByClicking() {
    ClickControl(1001);
    WaitForText(1015, DictionaryText("connected"));
}

// Returns the program's exit code, or 128 plus the signal number when a signal ended it: signal 11
// gives 139. A program that was not running, or that does not end in time, gives -1. The page is
// checked first, as no map can be had afterwards.
int ProgramOnDisplay::ExitByCloseBox() {
    if (program_ <= 0) return -1;
    CheckPageLeft();
    screen_->Close(frame_);
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(program_, &status, WNOHANG) == program_) {
            program_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    const WindowMap map = Map();
    Fail("the program did not end after the close request (a box may say why)", &map);
    return -1;
}

std::vector<TopLevel> ProgramOnDisplay::MappedWindows() { return screen_ ? screen_->Mapped() : std::vector<TopLevel>{}; }

void ProgramOnDisplay::ExpectOnlyTheFrameMapped() {
    const std::vector<TopLevel> mapped = MappedWindows();
    std::ostringstream seen;
    for (const TopLevel& t : mapped) seen << " \"" << t.title << "\" " << t.rect.w << "x" << t.rect.h;
    // The ASSERT leaves the function here when the count is wrong, so the accesses to mapped[0]
    // below are reached only when it exists.
    ASSERT_EQ(mapped.size(), 1u) << "mapped:" << seen.str();
    EXPECT_EQ(mapped[0].window, frame_);
    EXPECT_EQ(mapped[0].title, frameTitle_);
    EXPECT_EQ(mapped[0].title.rfind("Korvane", 0), 0u) << mapped[0].title;
}

// Gives one line for each text that does not fit, with the size needed and the size there is. A
// control that needs 120x16 and has 100x16 is reported; one with a negative need was not measured
// and is passed over.
std::vector<std::string> ProgramOnDisplay::CutTexts(const WindowMap& map) const {
    std::vector<std::string> cut;
    const auto report = [&](const Control& c, const Rect& need, const Rect& room) {
        cut.push_back(c.kind + " " + std::to_string(c.id) + " \"" + c.text + "\" needs " + std::to_string(need.w) + "x" +
                      std::to_string(need.h) + ", has " + std::to_string(room.w) + "x" + std::to_string(room.h));
    };
    for (const Control& c : map.controls) {
        if (c.need.w >= 0 && (c.need.w > c.room.w || c.need.h > c.room.h)) report(c, c.need, c.room);
        // A line edit the program filled shows its text from the first
        // character: what is wider than the edit is lost off its right end.
        // A multi-line edit wraps its lines and scrolls them, and Qt's own
        // windows' edits (a file dialog's name, id 0) hold what the user
        // typed.
        if (c.kind != "edit" || c.id == 0 || c.widgetClass == "QPlainTextEdit") continue;
        if (c.editNeed.w > c.editRoom.w) report(c, c.editNeed, c.editRoom);
        // Its head scrolled out of sight (a field padded with blanks that fits
        // once they are left aside, shown from its end).
        else if (c.editFirst > 0)
            cut.push_back(c.kind + " " + std::to_string(c.id) + " \"" + c.text + "\" shows from its character " +
                          std::to_string(c.editFirst + 1));
    }
    return cut;
}

// The check runs for many pages of one walk, so a text already reported is not reported again. The
// report line is what gets remembered, so the same control with other sizes counts as new.
void ProgramOnDisplay::ExpectNoTextCut() {
    std::vector<std::string> cut;
    for (const std::string& c : CutTexts(Map()))
        if (cutsReported_.insert(c).second) cut.push_back(c);
    std::ostringstream list;
    for (const std::string& c : cut) list << "\n  " << c;
    EXPECT_TRUE(cut.empty()) << "texts that do not fit:" << list.str();
    if (!cut.empty()) Screenshot("cut-texts-" + std::to_string(++failures_));
}

// True for the kinds where a wheel notch or an arrow key could change a value. Check boxes and
// radio buttons are plain buttons in the map and are told apart by their widget class; a push
// button holds no value.
bool ProgramOnDisplay::TakesValueKeys(const Control& c) {
    static const std::set<std::string> kValueKinds = {"edit", "combo", "list", "listctrl", "grid", "spin", "tab"};
    if (kValueKinds.count(c.kind) != 0) return true;
    return c.kind == "button" && (c.widgetClass.find("CheckBox") != std::string::npos ||
                                  c.widgetClass.find("RadioButton") != std::string::npos);
}

// The remembered tree item is cleared first, so each entry is checked once, whatever the outcome.
// Whether the focus frame is drawn only adds to the message: a focused value control fails in both
// cases.
void ProgramOnDisplay::ExpectNoValueControlFocused(const std::string& where) {
    entered_.clear();   // checked
    if (!screen_ || program_ <= 0) return;
    const std::optional<Control> focused = Map().Focused();
    if (!focused || !TakesValueKeys(*focused)) return;
    const bool marked = DrawnInColour(*focused, kFocusFrameRgb);
    ADD_FAILURE() << where << ": " << focused->kind << " " << focused->id << " \"" << focused->text
                  << "\" holds the keyboard focus (" << (marked ? "with" : "without")
                  << " the focus frame): a wheel notch or an arrow key changes it";
    Screenshot("focused-" + std::to_string(++failures_));
}

// Waits for both conditions in the same look, since the frame is painted some time after the focus
// has moved.
void ProgramOnDisplay::ExpectFocusShownOn(int id) {
    WaitForMap([&](const WindowMap& m) {
        const std::optional<Control> focused = m.Focused();
        return focused && focused->id == id && DrawnInColour(*focused, kFocusFrameRgb);
    }, "control " + std::to_string(id) + " holding the keyboard focus with the focus frame drawn");
}

// Runs on the first action after a tree click and does nothing until the next one. A walk's
// actions call it before they send input of their own, which could move the focus.
void ProgramOnDisplay::CheckEntryFocus() {
    if (entered_.empty()) return;
    // A map taken first: the one after it shows the tree click taken in
    // (the program handles the window system's events before the request).
    Map();
    ExpectNoValueControlFocused("the page of tree item \"" + entered_ + "\" on entry");
}

void ProgramOnDisplay::CheckPageLeft() {
    if (!screen_ || program_ <= 0 || lost_) return;
    CheckEntryFocus();
    ExpectNoTextCut();
}

// For the controls chosen by `which` only. Edits are judged by the size of their content and other
// kinds by that of their label. Nothing is remembered, so a text that still does not fit fails at
// each call.
void ProgramOnDisplay::ExpectWholeTexts(const std::function<bool(const Control&)>& which) {
    std::ostringstream cut;
    for (const Control& c : Map().controls) {
        if (c.kind == "item" || !which(c)) continue;
        const Rect& need = c.kind == "edit" ? c.editNeed : c.need;
        const Rect& room = c.kind == "edit" ? c.editRoom : c.room;
        if (need.w < 0) continue;
        if (need.w > room.w || need.h > room.h)
            cut << "\n  " << c.kind << " " << c.id << " \"" << c.text << "\" needs " << need.w << "x" << need.h
                << ", has " << room.w << "x" << room.h;
    }
    EXPECT_TRUE(cut.str().empty()) << "texts that do not fit:" << cut.str();
    if (!cut.str().empty()) Screenshot("cut-texts-" + std::to_string(++failures_));
}

// Compares each pair of chosen controls once. `which` has to leave out containers, as a container
// would count as covering its own children.
void ProgramOnDisplay::ExpectNoOverlap(const std::function<bool(const Control&)>& which) {
    std::vector<Control> shown;
    for (const Control& c : Map().controls)
        if (c.kind != "item" && !c.rect.Empty() && which(c)) shown.push_back(c);
    std::ostringstream overlaps;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Rect& a = shown[i].rect;
            const Rect& b = shown[j].rect;
            // Edges that only touch are no overlap: a control at x 10 with width 20 ends at 30,
            // and a neighbour that starts at 30 fails the test b.x < 30.
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                overlaps << "\n  " << shown[i].kind << " " << shown[i].id << " \"" << shown[i].text << "\" and "
                         << shown[j].kind << " " << shown[j].id << " \"" << shown[j].text << "\"";
        }
    EXPECT_TRUE(overlaps.str().empty()) << "controls that cover one another:" << overlaps.str();
    if (!overlaps.str().empty()) Screenshot("overlaps-" + std::to_string(++failures_));
}

void ProgramOnDisplay::ExpectNoSidewaysScroll() {
    const WindowMap map = Map();
    const auto view = std::find_if(map.controls.begin(), map.controls.end(),
                                   [](const Control& c) { return c.kind == "view"; });
    ASSERT_NE(view, map.controls.end()) << "no page view shown";
    EXPECT_EQ(view->scrollWidth, 0) << "the page is wider than its view (" << view->rect.w << " pixels)";
    if (view->scrollWidth != 0) Screenshot("sideways-" + std::to_string(++failures_));
}

// Counts the different colours in the control's visible part. An evenly filled area gives 1, and
// an area off the screen gives 0.
int ProgramOnDisplay::ColoursAt(const Control& control) {
    const QImage image = screen_->Grab(control.visible);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return static_cast<int>(colours.size());
}

// One pixel is enough, as a frame may be a single pixel wide. Each channel may differ by up to 24:
// a wanted red of 32 accepts 8 to 56.
bool ProgramOnDisplay::DrawnInColour(const Control& control, unsigned rgb) {
    const QImage image = screen_->Grab(control.visible);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (near(qRed(p), (rgb >> 16) & 0xFF) && near(qGreen(p), (rgb >> 8) & 0xFF) && near(qBlue(p), rgb & 0xFF))
                return true;
        }
    return false;
}

// Drawing has no event to wait for, so the control is looked up and judged again each time, which
// also follows it when it moves. At least one look is taken, even after an earlier failure.
bool ProgramOnDisplay::WaitUntilDrawn(int id, const std::function<bool(const Control&)>& drawn,
                                      const std::string& what) {
    const auto deadline = Clock::now() + kPatience;
    do {
        if (drawn(WaitForControl(id))) return true;
        std::this_thread::sleep_for(kLookAgain);
    } while (Clock::now() < deadline && !lost_);
    const WindowMap map = Map();
    Fail("control " + std::to_string(id) + " never drawn: " + what, &map);
    return false;
}

// A number for telling whether a picture has changed. The order of the pixels counts, but the
// width and height do not enter it, so it suits comparing the same control at the same size.
std::size_t ProgramOnDisplay::PictureOf(const Control& control) {
    const QImage image = screen_->Grab(control.visible);
    std::size_t hash = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) hash = hash * 1000003u ^ (image.pixel(x, y) & 0xFFFFFF);
    return hash;
}

// The pixels are stored row by row: with a width of 10, the pixel at x 3 and y 2 has the index 23.
// The width and height are those of the image after it was cut to the screen and can be smaller
// than the ones asked for.
Pixels ProgramOnDisplay::PixelsAt(const Rect& r) {
    Pixels pixels;
    if (!screen_ || r.Empty()) return pixels;
    const QImage image = screen_->Grab(r);
    pixels.w = image.width();
    pixels.h = image.height();
    pixels.rgb.reserve(static_cast<std::size_t>(pixels.w) * static_cast<std::size_t>(pixels.h));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.rgb.push_back(image.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

// Saves the whole screen under the test's name and `name`, so a second picture of the same name in
// one test replaces the first. Does nothing before the screen exists, so Fail can be called at any
// time.
void ProgramOnDisplay::Screenshot(const std::string& name) {
    if (!screen_) return;
    const QImage image = screen_->Grab({0, 0, screen_->Width(), screen_->Height()});
    image.save(QString::fromStdString(OutputFolder() + "/" + TestName() + "-" + name + ".png"), "PNG");
}

// Looks at the simulated instrument's own state, which shows what really arrived there, whatever
// the program displays. `done` is called again at each look.
void ProgramOnDisplay::WaitForSim(const std::function<bool(const sim::DeviceState&)>& done, const std::string& what) {
    if (lost_) return;
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        if (done(sim_->StateOf(0))) return;
        std::this_thread::sleep_for(kLookAgain);
    }
    Fail("waited in vain for " + what);
}

// lost_ is set first and is not cleared again in the walk, so the waits that follow return early.
// The picture and the map, when one is passed, show the state at the first cause.
void ProgramOnDisplay::Fail(const std::string& what, const WindowMap* map) {
    lost_ = true;
    Screenshot("failure-" + std::to_string(++failures_));
    ADD_FAILURE() << what << (map ? "\nthe program shows:\n" + map->Describe() : std::string());
}

}  // namespace display_test

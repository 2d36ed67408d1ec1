// Open and save file dialogs.  Every dialog goes through ShowFileDialog,
// which a test can answer and record with a hook.  Filters are written as
// "Text files (*.txt)|*.txt|All files (*.*)|*.*||".
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/wnd.h"

constexpr DWORD OFN_READONLY = 0x00000001u;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002u;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004u;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008u;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800u;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000u;
constexpr DWORD OFN_EXPLORER = 0x00080000u;

struct FileDialogRequest {
    bool open = true;
    HWND owner = nullptr;
    std::string title;
    std::string filter;          // "|"-separated pairs as given
    std::string defaultExt;      // without the dot
    std::string initialFolder;
    std::string fileName;        // proposed name
    DWORD flags = 0;
};

// The chosen path, or nothing when cancelled.  Runs on the UI thread.
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogRequest&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

struct OPENFILENAME {
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
};

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    OPENFILENAME m_ofn;
    // IDOK with a path, or IDCANCEL.  A save dialog adds the default
    // extension to a name without one and, with OFN_OVERWRITEPROMPT, asks
    // (through ShowMessageBox) before an existing file is chosen.
    std::intptr_t DoModal();
    std::string GetPathName() const { return path_; }
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    std::string GetFolderPath() const;

private:
    bool open_;
    std::string defaultExt_, fileName_, filter_, path_;
    CWnd* parent_;
};

// The question before a file is replaced, in the language of Qt's own
// texts (standard_texts.h).
std::string OverwritePromptText(const std::string& path);

// End-to-end tests of the real quillbox.exe under Wine (or Windows): each test
// gives a copy of the program a fresh folder, starts it, finds its window by
// the title "Quillbox ", drives it with the messages a user's input causes,
// and checks what it left on disk.
//
// Environment: QUILLBOX_EXE (the program), QUILLBOX_DROP_HELPER (drop_helper.dll),
// QUILLBOX_SCREENSHOTS (folder for the screenshots; optional), and the texts
// the window shows in each language (see LanguageEndToEnd). The Windows
// 7-Zip is found as the program finds it: HKCU\Software\7-ZIP, value "path".
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPlacesCombo = 2, kPlaceButton = 3, kNameField = 5, kActionButton = 7, kSettingsToggle = 11;
constexpr int kPackCountLabel = 1002, kProgressBar = 1004, kTimeLeftLabel = 1005;
constexpr wchar_t kTitle[] = L"Quillbox ";
const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
const std::string kUtf8Mark = "\xEF\xBB\xBF";

std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Utf8(const std::wstring& text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// Runs a program hidden and returns its standard output; empty when it failed.
std::string RunForOutput(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::string();
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  PROCESS_INFORMATION process = {};
  std::wstring line = commandLine;
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                      &start, &process);
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(readEnd);
  return output;
}

// The 7-Zip the program finds: the folder in HKCU\Software\7-ZIP "path".
std::wstring RegisteredPacker() {
  wchar_t folder[1024] = {};
  DWORD size = sizeof folder;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\7-ZIP", L"path", RRF_RT_REG_SZ, nullptr, folder, &size) !=
      ERROR_SUCCESS) {
    return std::wstring();
  }
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + L"7z.exe";
}

// One copy of the program in a folder of its own, with its settings beside it;
// or, given kInPlace, the program already in that folder (an installed one).
class Quillbox {
 public:
  enum Placement { kCopy, kInPlace };
  explicit Quillbox(const fs::path& folder, Placement placement = kCopy) : folder_(folder) {
    if (placement == kInPlace) return;
    fs::create_directories(folder_);
    fs::copy_file(Environment(L"QUILLBOX_EXE"), Program(), fs::copy_options::overwrite_existing);
  }
  ~Quillbox() {
    for (PROCESS_INFORMATION& process : started_) {
      if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
  Quillbox(const Quillbox&) = delete;
  Quillbox& operator=(const Quillbox&) = delete;

  fs::path Program() const { return folder_ / "quillbox.exe"; }
  fs::path Settings() const { return folder_ / "Quillbox.ini"; }

  // Starts it with the command-line parameters; the index of the start.
  int Start(const std::vector<fs::path>& parameters = {}) {
    std::wstring line = L"\"" + Program().wstring() + L"\"";
    for (const fs::path& parameter : parameters) line += L" \"" + parameter.wstring() + L"\"";
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.wstring().c_str(), &start,
                        &process)) {
      ADD_FAILURE() << "cannot start quillbox.exe: error " << GetLastError();
      return -1;
    }
    started_.push_back(process);
    return static_cast<int>(started_.size()) - 1;
  }

  // Starts it and waits for its window, ready for input; null (a failure
  // told) when it did not come.
  HWND Open(const std::vector<fs::path>& parameters = {}) {
    const int start = Start(parameters);
    if (start < 0) return nullptr;
    const HWND window = Window(start);
    if (window == nullptr) ADD_FAILURE() << "quillbox.exe showed no window";
    return window;
  }

  // The window of the start, found by its title as a second start finds it.
  HWND Window(int start = 0) {
    HWND found = nullptr;
    WaitFor([&] {
      found = FindWindowW(nullptr, kTitle);
      DWORD owner = 0;
      if (found != nullptr) GetWindowThreadProcessId(found, &owner);
      return found != nullptr && owner == started_[static_cast<std::size_t>(start)].dwProcessId &&
             IsWindowVisible(found);
    });
    // Input only once the start-up is over and the program waits for events.
    if (found != nullptr) WaitForInputIdle(started_[static_cast<std::size_t>(start)].hProcess, 10000);
    return found;
  }

  // The exit code once it has ended; -1 when it is still running.
  int ExitCode(int start = 0, int milliseconds = 30000) {
    const HANDLE process = started_[static_cast<std::size_t>(start)].hProcess;
    if (WaitForSingleObject(process, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<int>(code);
  }

  HANDLE Process(int start = 0) const { return started_[static_cast<std::size_t>(start)].hProcess; }

 private:
  fs::path folder_;
  std::vector<PROCESS_INFORMATION> started_;
};

HWND Control(HWND window, int number) {
  HWND control = GetDlgItem(window, number);
  for (int panel : {12, 13, 14, 30}) {
    if (control == nullptr) control = GetDlgItem(GetDlgItem(window, panel), number);
  }
  return control;
}

// A message to the program's window that gives up rather than hang the
// tests when the program does not answer; -1 then.
LRESULT Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(control, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) {
    ADD_FAILURE() << "the program does not answer message " << message;
    return -1;
  }
  return static_cast<LRESULT>(result);
}

// The place the drop-down list shows: its selected item.
std::wstring SelectedPlace(HWND window) {
  const HWND combo = Control(window, kPlacesCombo);
  const LRESULT selected = Ask(combo, CB_GETCURSEL, 0, 0);
  if (selected < 0) return std::wstring();
  const LRESULT length = Ask(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  Ask(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void PostKey(HWND control, WPARAM key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void Click(HWND control) {
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// A name in the name field: the edit control reports the change as typing would.
void SetName(HWND window, const std::wstring& name) {
  Ask(Control(window, kNameField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

std::wstring TextOf(HWND control) {
  const LRESULT length = Ask(control, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  Ask(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int ClientHeight(HWND window) {
  RECT rect = {};
  GetClientRect(window, &rect);
  return rect.bottom;
}

// A drop as the shell makes one: the DROPFILES block must live in the target
// process, so drop_helper.dll is loaded there and builds and posts it.
bool DropFiles(HANDLE process, HWND target, const std::vector<fs::path>& paths) {
  const std::wstring helper = Environment(L"QUILLBOX_DROP_HELPER");
  const HMODULE local = LoadLibraryW(helper.c_str());
  if (local == nullptr) return false;
  const auto deliver = reinterpret_cast<std::uintptr_t>(GetProcAddress(local, "DeliverDrop"));
  const std::uintptr_t offset = deliver - reinterpret_cast<std::uintptr_t>(local);

  auto remoteCall = [&](LPTHREAD_START_ROUTINE routine, const void* data, std::size_t bytes) -> DWORD {
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr || !WriteProcessMemory(process, remote, data, bytes, nullptr)) return 0xFFFFFFFF;
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, routine, remote, 0, nullptr);
    if (thread == nullptr) return 0xFFFFFFFF;
    WaitForSingleObject(thread, 10000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return code;
  };

  // kernel32 lies at the same address in every process of the session.
  const auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  if (remoteCall(loadLibrary, helper.c_str(), (helper.size() + 1) * sizeof(wchar_t)) == 0) return false;

  std::uintptr_t remoteBase = 0;
  HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetProcessId(process));
  MODULEENTRY32W module = {};
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(modules, &module); more; more = Module32NextW(modules, &module)) {
    if (_wcsicmp(module.szModule, fs::path(helper).filename().c_str()) == 0) {
      remoteBase = reinterpret_cast<std::uintptr_t>(module.modBaseAddr);
    }
  }
  CloseHandle(modules);
  if (remoteBase == 0) return false;

  // The request: target window, drop point, the paths double-null-terminated.
  std::vector<unsigned char> request(sizeof(HWND) + sizeof(POINT));
  std::memcpy(request.data(), &target, sizeof(HWND));
  const POINT point = {10, 10};
  std::memcpy(request.data() + sizeof(HWND), &point, sizeof(POINT));
  for (const fs::path& path : paths) {
    const std::wstring wide = path.wstring();
    const auto* bytes = reinterpret_cast<const unsigned char*>(wide.c_str());
    request.insert(request.end(), bytes, bytes + (wide.size() + 1) * sizeof(wchar_t));
  }
  request.insert(request.end(), sizeof(wchar_t) * 2, 0);
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(remoteBase + offset);
  return remoteCall(routine, request.data(), request.size()) == 0;
}

// The window as it stands on the screen, as a BMP file.
void Screenshot(HWND window, const std::string& name) {
  const std::wstring folder = Environment(L"QUILLBOX_SCREENSHOTS");
  if (folder.empty()) return;
  SetCursorPos(0, 0);  // no tooltip over the gadgets
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RECT rect = {};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const DWORD rowBytes = static_cast<DWORD>((width * 3 + 3) & ~3);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + rowBytes * static_cast<DWORD>(height);
  std::ofstream out(fs::path(folder) / (name + ".bmp"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(rowBytes) * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// The system's dots per inch for the programs started while it lives: a new
// process reads LogPixels at its start (Wine included). DpiScalingVer stays
// unset, so the system does not stretch windows itself.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &key_, nullptr);
    DWORD size = sizeof previous_;
    hadValue_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_), &size) ==
                ERROR_SUCCESS;
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  ~LogPixels() {
    if (hadValue_) {
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_), sizeof previous_);
    } else {
      RegDeleteValueW(key_, L"LogPixels");
    }
    RegCloseKey(key_);
  }
  LogPixels(const LogPixels&) = delete;
  LogPixels& operator=(const LogPixels&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD previous_ = 0;
  bool hadValue_ = false;
};

// A gadget's rectangle in the client pixels of its parent.
RECT ChildRect(HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The size of a text in one of the program's fonts as made for `dpi`.
SIZE TextSize(const std::wstring& text, int dpi, bool bold, const wchar_t* face = L"MS Shell Dlg 2", int points = 8) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, face);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size;
}

bool MenuIsOpen() {
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu);
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Environment(L"QUILLBOX_EXE").empty()) << "QUILLBOX_EXE names the program under test";
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    root_ = fs::path(temp) / ("quillbox-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_EQ(FindWindowW(nullptr, kTitle), nullptr) << "another Quillbox window is open";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Settings beside the program with this place as the only kept one, and
  // the Windows 7-Zip as the viewer: it reads the archive and ends, where the
  // shell's default action would have no program for a .zip under Wine.
  static void KeepPlace(Quillbox& quillbox, const fs::path& place) {
    WriteBytes(quillbox.Settings(), kUtf8Mark + "[Viewer]\r\nSelected=2\r\nZipViewer=" + Utf8(RegisteredPacker()) +
                                        "\r\n[MRU]\r\nmru1=" + Utf8(place.wstring()) + "\\\r\n");
  }

  fs::path root_;
};

TEST_F(EndToEnd, PacksTwoFilesIntoANewZipWithTheWindows7Zip) {
  const std::wstring packer = RegisteredPacker();
  ASSERT_TRUE(fs::exists(packer)) << "HKCU\\Software\\7-ZIP path names no 7z.exe";
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  const fs::path first = root_ / "files" / "first file.txt", second = root_ / "files" / "second.txt";
  WriteBytes(first, "the first file\r\n");
  WriteBytes(second, "the second file\r\n");
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);

  const HWND window = quillbox.Open({first, second});

  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SelectedPlace(window), out.wstring() + L"\\");
  SetName(window, L"packed.zip");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);

  const fs::path archive = out / "packed.zip";
  ASSERT_TRUE(fs::exists(archive));
  const std::string listing = RunForOutput(L"\"" + packer + L"\" l \"" + archive.wstring() + L"\"");
  EXPECT_NE(listing.find("first file.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("second.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("2 files"), std::string::npos) << listing;
}

// The names a tar archive holds, read with the Windows 7-Zip: a compressed
// tar is unpacked to its tar first.
std::string TarListing(const std::wstring& packer, const fs::path& archive, const fs::path& scratch) {
  fs::path tar = archive;
  if (archive.extension() != L".tar") {
    fs::create_directories(scratch);
    RunForOutput(L"\"" + packer + L"\" x -y \"-o" + scratch.wstring() + L"\" \"" + archive.wstring() + L"\"");
    for (const auto& entry : fs::directory_iterator(scratch)) tar = entry.path();
  }
  return RunForOutput(L"\"" + packer + L"\" l -ba \"" + tar.wstring() + L"\"");
}

TEST_F(EndToEnd, PacksATarGzThroughThePipeOfTwo7Zips) {
  const std::wstring packer = RegisteredPacker();
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  const fs::path first = root_ / "files" / "first file.txt", folder = root_ / "files" / "a folder";
  WriteBytes(first, "the first file\r\n");
  WriteBytes(folder / "inner.txt", "inside\r\n");
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);
  quillbox.Start({first, folder});
  const HWND window = quillbox.Window();
  ASSERT_NE(window, nullptr);
  SetName(window, L"packed.tar.gz");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  ASSERT_TRUE(fs::exists(out / "packed.tar.gz"));
  const std::string listing = TarListing(packer, out / "packed.tar.gz", root_ / "unpacked");
  EXPECT_NE(listing.find("first file.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("a folder\\inner.txt"), std::string::npos) << listing;
}

// The visible top-level windows whose title names `folder` (a file manager
// on it), with their class names.
std::vector<std::pair<HWND, std::wstring>> WindowsOnFolder(const fs::path& folder) {
  struct Search {
    std::wstring name;
    std::vector<std::pair<HWND, std::wstring>> found;
  } search{folder.filename().wstring(), {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (!IsWindowVisible(window)) return TRUE;
        const std::wstring title = WindowText(window);
        if (title.find(wanted->name) == std::wstring::npos) return TRUE;
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        wanted->found.emplace_back(window, name);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(EndToEnd, OneArchivePerItemOfTwoFolders) {
  const std::wstring packer = RegisteredPacker();
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  const fs::path photos = root_ / "files" / "photos", docs = root_ / "files" / "docs";
  WriteBytes(photos / "a.jpg", "a");
  WriteBytes(docs / "x.txt", "x");
  Quillbox quillbox(root_ / "program");
  WriteBytes(quillbox.Settings(),
             kUtf8Mark + "[Pack]\r\nOnePerItem=1\r\n[MRU]\r\nmru1=" + Utf8(out.wstring()) + "\\\r\n");
  quillbox.Start({photos, docs});
  const HWND window = quillbox.Window();
  ASSERT_NE(window, nullptr);
  // The name field's ".zip" gives the ending of each archive.
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  std::vector<std::wstring> made;
  for (const auto& entry : fs::directory_iterator(out)) made.push_back(entry.path().filename().wstring());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::wstring>{L"docs.zip", L"photos.zip"}));
  const std::string photosListing =
      RunForOutput(L"\"" + packer + L"\" l -ba \"" + (out / "photos.zip").wstring() + L"\"");
  EXPECT_NE(photosListing.find("photos\\a.jpg"), std::string::npos) << photosListing;
  const std::string docsListing = RunForOutput(L"\"" + packer + L"\" l -ba \"" + (out / "docs.zip").wstring() + L"\"");
  EXPECT_NE(docsListing.find("docs\\x.txt"), std::string::npos) << docsListing;
  // The place, not each archive, was shown: a file-manager window on it.
  // It is closed again, so that it holds nothing of the next test.
  EXPECT_TRUE(WaitFor([&] { return !WindowsOnFolder(out).empty(); }, 10000));
  for (const auto& [fileManager, name] : WindowsOnFolder(out)) PostMessageW(fileManager, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return WindowsOnFolder(out).empty(); }, 10000));
}

// Paths longer than the old 260 characters: the manifest declares the
// program aware of them, and a file deep in such a folder is packed into a
// place just as deep. (Wine does not hold programs to 260 characters with
// or without the declaration; on Windows 10 and later it is what lets a
// program use such paths when long paths are enabled.)
TEST_F(EndToEnd, PacksAFileOfAPathOver260CharactersIntoAPlaceAsLong) {
  HMODULE program = LoadLibraryExW(Environment(L"QUILLBOX_EXE").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(resource, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, resource))),
                             SizeofResource(program, resource));
  FreeLibrary(program);
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;

  fs::path deep = root_;
  for (char part : {'a', 'b', 'c'}) deep /= std::string(90, part);
  const fs::path file = deep / "a file deep down.txt", out = deep / "out";
  ASSERT_GT(file.wstring().size(), 300u);
  WriteBytes(file, "far from the root\r\n");
  fs::create_directories(out);
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);

  const HWND window = quillbox.Open({file});

  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SelectedPlace(window), out.wstring() + L"\\");
  SetName(window, L"long.zip");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  const fs::path archive = out / "long.zip";
  ASSERT_TRUE(fs::exists(archive)) << archive;
  const std::string listing = RunForOutput(L"\"" + RegisteredPacker() + L"\" l \"" + archive.wstring() + L"\"");
  EXPECT_NE(listing.find("a file deep down.txt"), std::string::npos) << listing;
  // Removed step by step: a folder listing (which remove_all needs) stops
  // at 260 characters under Wine.
  std::error_code ignored;
  for (const fs::path& made : {file, archive, out}) fs::remove(made, ignored);
  for (fs::path folder = deep; folder != root_; folder = folder.parent_path()) fs::remove(folder, ignored);
}

// The name field says why it refuses a name: in the count text's place once
// the name is typed, and the count comes back for a usable one. Return on
// a refused name, with no archive to pick, shows the reason and no menu.
TEST_F(EndToEnd, TheCountTextSaysWhyANameIsRefused) {
  const fs::path out = root_ / "out", file = root_ / "files" / "notes.txt";
  fs::create_directories(out);
  fs::create_directories(out / "folder.zip");
  WriteBytes(file, "notes\r\n");
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);
  quillbox.Start({file});
  const HWND window = quillbox.Window();
  ASSERT_NE(window, nullptr);
  const HWND label = Control(window, kPackCountLabel);
  const std::wstring count = TextOf(label);
  EXPECT_EQ(count.find(L"Add"), std::wstring::npos) << Utf8(count);
  const struct {
    std::wstring name;
    std::wstring label;  // empty: the count text
  } cases[] = {
      {L"report", L"Add .zip, .7z or .tar.gz to the name"},
      {L"report.zip", L""},
      {L"a/b.zip", L"A name cannot hold / or \\"},
      {L"a\\b.zip", L"A name cannot hold / or \\"},
      {L"a?.zip", L"A name cannot hold : * ? \" < > or |"},
      {L".hidden.zip", L"A name cannot start with a dot"},
      {L"backup.tar.zst", L"Add .zip, .7z or .tar.gz to the name"},
      {L"", L"Type a name for the archive"},
      {L"folder.zip", L"A folder of that name is in the place"},
      {L"report.7z", L""},
      {L"report.zip ", L"A name cannot end with a space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    SetName(window, c.name);
    const std::wstring expected = c.label.empty() ? count : c.label;
    std::wstring shown;
    EXPECT_TRUE(WaitFor([&] { return (shown = TextOf(label)) == expected; }, 5000)) << Utf8(shown);
  }
  // Return on a refused name says why instead of opening an empty menu.
  SetName(window, L"report");
  PostKey(Control(window, kNameField), VK_RETURN);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_EQ(TextOf(label), L"Add .zip, .7z or .tar.gz to the name");
  Screenshot(window, "name-reason");
  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// The program where its installer put it, run there with its settings beside
// it. The installer stage names it in QUILLBOX_INSTALLED_EXE; the other runs
// of this driver have none.
TEST_F(EndToEnd, TheInstalledProgramPacksAFileWhereItIsInstalled) {
  const fs::path installed = Environment(L"QUILLBOX_INSTALLED_EXE");
  if (installed.empty()) GTEST_SKIP() << "QUILLBOX_INSTALLED_EXE names no installed program";
  ASSERT_TRUE(fs::exists(installed));
  const fs::path out = root_ / "out", file = root_ / "files" / "notes.txt";
  fs::create_directories(out);
  WriteBytes(file, "packed by the installed program\r\n");
  Quillbox quillbox(installed.parent_path(), Quillbox::kInPlace);
  ASSERT_EQ(quillbox.Program(), installed);
  KeepPlace(quillbox, out);

  const HWND window = quillbox.Open({file});

  ASSERT_NE(window, nullptr);
  SetName(window, L"installed.zip");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  const fs::path archive = out / "installed.zip";
  const std::string listing = RunForOutput(L"\"" + RegisteredPacker() + L"\" l \"" + archive.wstring() + L"\"");
  EXPECT_NE(listing.find("notes.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("1 files"), std::string::npos) << listing;
}

TEST_F(EndToEnd, CreatesAnEmptyZipWhenStartedWithoutParameters) {
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  SetName(window, L"empty.zip");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  EXPECT_EQ(ReadBytes(out / "empty.zip"), kEmptyZip);
}

TEST_F(EndToEnd, ASecondStartHandsItsFileToTheFirstAndEnds) {
  const fs::path file = root_ / "second start.txt";
  WriteBytes(file, "data");
  Quillbox quillbox(root_ / "program");
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(window) != 0; }));
  const std::string settingsBefore = ReadBytes(quillbox.Settings());

  const int second = quillbox.Start({file});
  EXPECT_EQ(quillbox.ExitCode(second), 0);
  EXPECT_TRUE(WaitFor([&] { return IsIconic(window) == 0; }, 5000)) << "the first window was not restored";
  EXPECT_EQ(quillbox.ExitCode(0, 0), -1) << "the first instance must still run";
  EXPECT_EQ(ReadBytes(quillbox.Settings()), settingsBefore);
  EXPECT_EQ(TextOf(Control(window, kPackCountLabel)), L"1 items in packing list");

  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// Twenty copies started at once, as the shell does for twenty selected files:
// one window, whose archive holds all twenty files; every other start ends with 0.
TEST_F(EndToEnd, TwentyStartsAtOnceGiveOneWindowHoldingAllTheirFiles) {
  const std::wstring packer = RegisteredPacker();
  ASSERT_TRUE(fs::exists(packer)) << "HKCU\\Software\\7-ZIP path names no 7z.exe";
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);
  constexpr int kStarts = 20;
  for (int i = 0; i < kStarts; ++i) {
    const fs::path file = root_ / "files" / ("file" + std::to_string(100 + i) + ".txt");
    WriteBytes(file, "file " + std::to_string(i) + "\r\n");
    quillbox.Start({file});
  }
  // All but one end, once the running window has taken their files.
  const auto ended = [&] {
    int count = 0;
    for (int i = 0; i < kStarts; ++i) count += WaitForSingleObject(quillbox.Process(i), 0) == WAIT_OBJECT_0 ? 1 : 0;
    return count;
  };
  EXPECT_TRUE(WaitFor([&] { return ended() >= kStarts - 1; }, 60000)) << ended() << " ended";
  int running = -1;
  for (int i = 0; i < kStarts; ++i) {
    const int code = quillbox.ExitCode(i, 0);
    if (code == -1) {
      EXPECT_EQ(running, -1) << "starts " << running << " and " << i << " both run";
      running = i;
    } else {
      EXPECT_EQ(code, 0) << "start " << i;
    }
  }
  ASSERT_NE(running, -1) << "no start runs";
  const HWND window = quillbox.Window(running);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(TextOf(Control(window, kPackCountLabel)), L"20 items in packing list");
  Screenshot(window, "twenty-starts");
  SetName(window, L"twenty.zip");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(running), 0);
  const std::string listing = RunForOutput(L"\"" + packer + L"\" l \"" + (out / "twenty.zip").wstring() + L"\"");
  for (int i = 0; i < kStarts; ++i) {
    EXPECT_NE(listing.find("file" + std::to_string(100 + i) + ".txt"), std::string::npos) << i << "\n" << listing;
  }
  EXPECT_NE(listing.find("20 files"), std::string::npos) << listing;
}

TEST_F(EndToEnd, EscapeEndsTheProgramAndSavesItsSettings) {
  Quillbox quillbox(root_ / "program");
  ASSERT_FALSE(fs::exists(quillbox.Settings()));
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  PostKey(Control(window, kPlaceButton), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  const std::string settings = ReadBytes(quillbox.Settings());
  EXPECT_EQ(settings.compare(0, kUtf8Mark.size(), kUtf8Mark), 0) << settings;
  EXPECT_NE(settings.find("[Main]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Width=380"), std::string::npos) << settings;
}

// The starting ".zip" is there to be typed in front of: the name field has
// the focus with its caret before the dot and nothing selected.
TEST_F(EndToEnd, TheNameFieldStartsWithTheCaretBeforeZip) {
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  const HWND name = Control(window, kNameField);
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread));
  EXPECT_EQ(thread.hwndFocus, name);
  DWORD start = 99, end = 99;
  Ask(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  for (wchar_t c : std::wstring(L"typed")) PostMessageW(name, WM_CHAR, c, 1);
  PostKey(name, VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  EXPECT_EQ(ReadBytes(out / "typed.zip"), kEmptyZip);
}

TEST_F(EndToEnd, ADroppedArchiveMakesItsFolderThePlace) {
  const fs::path drops = root_ / "dropped here";
  WriteBytes(drops / "old.zip", kEmptyZip);
  WriteBytes(root_ / "ignored.txt", "second item of the drop");
  Quillbox quillbox(root_ / "program");
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(DropFiles(quillbox.Process(), Control(window, kNameField), {drops / "old.zip", root_ / "ignored.txt"}));
  EXPECT_TRUE(WaitFor([&] { return SelectedPlace(window) == drops.wstring() + L"\\"; }, 5000))
      << Utf8(SelectedPlace(window));
  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

TEST_F(EndToEnd, RightClickOnThePlacesComboOpensThePlaceMenuAndNowhereElse) {
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, root_);
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  struct Case {
    int gadget;
    bool opens;
  };
  for (const Case& c : {Case{kPlaceButton, false}, Case{kPlacesCombo, true}}) {
    SCOPED_TRACE(c.gadget);
    const HWND control = Control(window, c.gadget);
    RECT rect = {};
    GetWindowRect(control, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    PostMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    PostMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(WaitFor(MenuIsOpen, c.opens ? 5000 : 1000), c.opens);
    if (MenuIsOpen()) {
      PostKey(FindWindowW(L"#32768", nullptr), VK_ESCAPE);
      EXPECT_TRUE(WaitFor([] { return !MenuIsOpen(); }, 5000));
    }
  }
  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

TEST_F(EndToEnd, TheSettingsToggleExpandsAndCollapsesTheWindow) {
  Quillbox quillbox(root_ / "program");
  const HWND window = quillbox.Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ClientHeight(window), 125);
  Screenshot(window, "quillbox-collapsed");
  Click(Control(window, kSettingsToggle));
  EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) == 314; }, 5000)) << ClientHeight(window);
  Screenshot(window, "quillbox-expanded");
  Click(Control(window, kSettingsToggle));
  EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) == 125; }, 5000)) << ClientHeight(window);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// The control with the keyboard focus in the program's window thread.
HWND Focused(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// Tab, as the key reaches the control that has the focus, until `target` has it.
bool TabTo(HWND window, HWND target) {
  for (int presses = 0; presses < 40; ++presses) {
    if (Focused(window) == target) return true;
    const HWND focused = Focused(window);
    PostKey(focused != nullptr ? focused : window, VK_TAB);
    WaitFor([&] { return Focused(window) != focused; }, 1000);
  }
  return Focused(window) == target;
}

// Characters typed into a control, as they reach it from the keyboard.
void TypeText(HWND control, const std::wstring& text) {
  for (wchar_t c : text) {
    PostMessageW(control, WM_CHAR, c, 1);
    Sleep(10);
  }
}

// The level and a password set with the keyboard alone: Tab to the level
// list, Home for Store, Tab and Space for the requester, the password typed
// twice, Return. 7-Zip opens the .7z with that password only.
TEST_F(EndToEnd, TheLevelAndAPasswordSetByKeyboardProtectTheArchive) {
  const std::wstring packer = RegisteredPacker();
  ASSERT_TRUE(fs::exists(packer));
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  const fs::path file = root_ / "files" / "notes.txt";
  WriteBytes(file, "private words\r\n");
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out);
  quillbox.Start({file});
  const HWND window = quillbox.Window();
  ASSERT_NE(window, nullptr);
  Click(Control(window, kSettingsToggle));  // open, for the picture
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) == 314; }, 5000));
  const HWND level = Control(window, 33), password = Control(window, 34);
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(TabTo(window, level));
  PostKey(level, VK_HOME);
  EXPECT_TRUE(WaitFor([&] { return Ask(level, CB_GETCURSEL, 0, 0) == 0; }, 5000));
  ASSERT_TRUE(TabTo(window, password));
  PostKey(password, VK_SPACE);
  HWND requester = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        requester = FindWindowW(nullptr, L"Password");
        return requester != nullptr && IsWindowVisible(requester) && Focused(requester) == GetDlgItem(requester, 101);
      },
      5000));
  const std::wstring secret = L"kb s3cret";
  // The requester's two fields, the first with the focus.
  const HWND first = GetDlgItem(requester, 101), second = GetDlgItem(requester, 102);
  ASSERT_EQ(Focused(requester), first);
  TypeText(first, secret);
  PostKey(first, VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return Focused(requester) == second; }, 2000));
  // While the two differ, OK is greyed and Return does not take them.
  TypeText(second, secret.substr(0, secret.size() - 1));
  Sleep(300);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(requester, IDOK)));
  PostKey(second, VK_RETURN);
  Sleep(500);
  ASSERT_TRUE(IsWindow(requester) && IsWindowVisible(requester)) << "the requester took two different passwords";
  TypeText(second, secret.substr(secret.size() - 1));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(requester, IDOK)) != FALSE; }, 5000));
  Screenshot(requester, "password-requester");
  PostKey(second, VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(requester) || !IsWindowVisible(requester); }, 5000));
  EXPECT_TRUE(WaitFor(
      [&] { return TextOf(Control(window, kPackCountLabel)).find(L", encrypted") != std::wstring::npos; }, 5000))
      << Utf8(TextOf(Control(window, kPackCountLabel)));
  Screenshot(window, "quillbox-options-set");
  SetName(window, L"secret.7z");
  PostKey(Control(window, kNameField), VK_RETURN);
  EXPECT_EQ(quillbox.ExitCode(), 0);

  const fs::path archive = out / "secret.7z";
  ASSERT_TRUE(fs::exists(archive));
  const std::wstring quoted = L"\"" + archive.wstring() + L"\"";
  EXPECT_NE(RunForOutput(L"\"" + packer + L"\" t -p\"" + secret + L"\" " + quoted).find("Everything is Ok"),
            std::string::npos);
  EXPECT_EQ(RunForOutput(L"\"" + packer + L"\" t -pwrong " + quoted).find("Everything is Ok"), std::string::npos);
  const std::string listing = RunForOutput(L"\"" + packer + L"\" l -slt -p\"" + secret + L"\" " + quoted);
  EXPECT_NE(listing.find("Method = Copy 7zAES"), std::string::npos) << listing;
  EXPECT_NE(ReadBytes(quillbox.Settings()).find("Level=0"), std::string::npos);
  EXPECT_EQ(ReadBytes(quillbox.Settings()).find("s3cret"), std::string::npos);
}

// The window on screens of 96, 120, 144 and 192 dpi: every pixel of the
// layout scaled by dpi / 96, and every fixed text inside its gadget.
TEST_F(EndToEnd, AtEveryDisplayScaleTheLayoutIsScaledAndNoTextIsCut) {
  struct Case {
    int dpi;
    int width, collapsed, expanded;  // client sizes
  };
  const Case cases[] = {
      {96, 380, 125, 314},
      {120, 475, 156, 393},
      {144, 570, 188, 471},
      {192, 760, 250, 628},
  };
  // Gadgets the layout does not stretch: number, x, y, width, height at 96 dpi.
  struct Placed {
    int number;
    int x, y, width, height;
  };
  const Placed placed[] = {
      {kPlaceButton, 10, 15, 60, 24},
      {4, 75, 40, 147, 22},
      {kNameField, 75, 68, 0, 24},
      {kSettingsToggle, 0, 110, 50, 15},
      {15, 10, 7, 90, 20},
      {16, 100, 7, 265, 20},
      {18, 95, 5, 70, 22},
      {19, 170, 5, 70, 22},
      {20, 245, 5, 70, 22},
      {31, 10, 3, 150, 22},
      {32, 170, 3, 180, 22},
      {33, 95, 28, 95, 24},
      {34, 200, 29, 100, 22},
      {22, 10, 3, 330, 22},
  };
  // Gadgets with a fixed text, and what a text needs beside it: a check box
  // or option button its box and gap, a push button its frame.
  struct Labelled {
    int number;
    int besideText;  // 96-dpi pixels
  };
  const Labelled labelled[] = {{kPlaceButton, 6}, {4, 16},  {15, 0}, {18, 16}, {19, 16}, {20, 16},
                               {31, 16},          {32, 16}, {34, 6}, {22, 16}, {23, 0}};
  const fs::path file = root_ / "one file.txt";
  WriteBytes(file, "data");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
    const auto at = [&](int pixels) { return (pixels * c.dpi + 48) / 96; };
    Quillbox quillbox(root_ / ("program-" + std::to_string(c.dpi)));
    {
      const LogPixels screen(static_cast<DWORD>(c.dpi));
      ASSERT_NE(quillbox.Open({file}), nullptr);
    }
    const HWND window = quillbox.Window();
    RECT client = {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.collapsed);
    for (const Placed& gadget : placed) {
      SCOPED_TRACE("gadget " + std::to_string(gadget.number));
      const RECT rect = ChildRect(Control(window, gadget.number));
      EXPECT_EQ(rect.left, at(gadget.x));
      EXPECT_EQ(rect.top, at(gadget.y));
      if (gadget.width != 0) {
        EXPECT_EQ(rect.right - rect.left, at(gadget.width));
      }
      EXPECT_EQ(rect.bottom - rect.top, at(gadget.height));
    }
    // The places and the name row end at the scaled margin, to a pixel.
    EXPECT_NEAR(ChildRect(Control(window, kPlacesCombo)).right, c.width - at(10), 1);
    EXPECT_NEAR(ChildRect(Control(window, kActionButton)).right, c.width - at(10), 1);
    // "1 items in packing list" and the fixed labels fit their gadgets.
    HWND countLabel = GetWindow(window, GW_CHILD);
    while (countLabel != nullptr && WindowText(countLabel) != L"1 items in packing list") {
      countLabel = GetWindow(countLabel, GW_HWNDNEXT);
    }
    ASSERT_NE(countLabel, nullptr);
    const SIZE count = TextSize(WindowText(countLabel), c.dpi, false);
    EXPECT_LE(count.cx, ChildRect(countLabel).right - ChildRect(countLabel).left);
    EXPECT_LE(count.cy, ChildRect(countLabel).bottom - ChildRect(countLabel).top);
    for (const Labelled& gadget : labelled) {
      const HWND control = Control(window, gadget.number);
      const std::wstring text = WindowText(control);
      SCOPED_TRACE(Utf8(text));
      const SIZE size = TextSize(text, c.dpi, false);
      const RECT rect = ChildRect(control);
      EXPECT_LE(size.cx + at(gadget.besideText), rect.right - rect.left);
      EXPECT_LE(size.cy, rect.bottom - rect.top);
    }
    // In the top-left corner, so that the expanded window stays on the screen.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The arrow glyphs in the symbol font fit their gadgets, and so does the name in bold.
    struct Glyph {
      int gadget;
      const wchar_t* letter;
    };
    for (const Glyph& shown : {Glyph{6, L"u"}, Glyph{kSettingsToggle, L"u"}, Glyph{17, L"4"}, Glyph{21, L"4"}}) {
      SCOPED_TRACE("glyph of gadget " + std::to_string(shown.gadget));
      const HWND control = Control(window, shown.gadget);
      const SIZE glyph = TextSize(shown.letter, c.dpi, false, L"Marlett", 9);
      const RECT rect = ChildRect(control);
      EXPECT_LE(glyph.cx, rect.right - rect.left);
      EXPECT_LE(glyph.cy, rect.bottom - rect.top);
    }
    const SIZE name = TextSize(L".zip", c.dpi, true);
    EXPECT_LE(name.cx + at(3),
              ChildRect(Control(window, kNameField)).right - ChildRect(Control(window, kNameField)).left);
    Screenshot(window, "quillbox-" + std::to_string(c.dpi) + "dpi-collapsed");
    Click(Control(window, kSettingsToggle));
    EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) == c.expanded; }, 5000)) << ClientHeight(window);
    Screenshot(window, "quillbox-" + std::to_string(c.dpi) + "dpi-expanded");
    PostKey(Control(window, kNameField), VK_ESCAPE);
    EXPECT_EQ(quillbox.ExitCode(), 0);
    // The width is kept in 96-dpi pixels.
    EXPECT_NE(ReadBytes(quillbox.Settings()).find("Width=380"), std::string::npos);
  }
}

// The languages of the fit check, from QUILLBOX_LANGUAGES: the
// pseudo-language (every text about 40 % longer) and those shipped.
std::vector<std::wstring> FitLanguages() {
  std::vector<std::wstring> languages;
  std::wistringstream names(Environment(L"QUILLBOX_LANGUAGES"));
  std::wstring name;
  while (names >> name) languages.push_back(name);
  return languages;
}

// A control's text as it shows it: "&x" underlines x, "&&" is one "&".
std::wstring ShownText(const std::wstring& text) {
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// In every language at 96, 144 and 192 dpi, the language chosen in the
// settings: the layout grown for its texts, every caption, label and button
// text whole in its gadget, and the window at least as wide as the English one.
TEST_F(EndToEnd, InEveryLanguageAtEveryDisplayScaleNoTextIsCut) {
  const std::vector<std::wstring> languages = FitLanguages();
  ASSERT_FALSE(languages.empty()) << "QUILLBOX_LANGUAGES names the languages to check";
  // Gadgets with a text of their own, its font, and what a text needs beside
  // it: a check box or option button its box and the space around its text
  // (with less than 20 pixels Wine cuts the last character of "その他(&O).."),
  // a push button its frame.
  struct Labelled {
    int number;
    bool bold;
    int besideText;  // 96-dpi pixels
  };
  const Labelled labelled[] = {{kPlaceButton, false, 6}, {4, false, 20},  {1001, false, 0}, {kActionButton, true, 6},
                               {1002, false, 0},         {15, false, 0},  {1003, false, 0}, {18, false, 20},
                               {19, false, 20},          {20, false, 20}, {31, false, 20},  {32, false, 20},
                               {1010, false, 0},         {34, false, 6},  {22, false, 20}};
  const fs::path file = root_ / "one file.txt";
  WriteBytes(file, "data");
  for (const std::wstring& language : languages) {
    for (const int dpi : {96, 144, 192}) {
      SCOPED_TRACE(Utf8(language) + " at " + std::to_string(dpi) + " dpi");
      const auto at = [&](int pixels) { return (pixels * dpi + 48) / 96; };
      const fs::path folder = root_ / ("language-" + Utf8(language) + "-" + std::to_string(dpi));
      Quillbox quillbox(folder);
      WriteBytes(quillbox.Settings(), kUtf8Mark + "[Main]\r\nLanguage=" + Utf8(language) + "\r\n");
      // The pseudo-language is not built into the program: its catalog goes
      // beside the copy, where the program looks for a language it lacks.
      const fs::path pseudo = fs::path(Environment(L"QUILLBOX_EXE")).parent_path() / "locale" / language;
      if (language == L"en@pseudo") {
        std::error_code failed;
        fs::create_directories(folder / "locale", failed);
        fs::copy(pseudo, folder / "locale" / language, fs::copy_options::recursive, failed);
        ASSERT_FALSE(failed) << pseudo.string() << ": " << failed.message();
      }
      {
        const LogPixels screen(static_cast<DWORD>(dpi));
        ASSERT_NE(quillbox.Open({file}), nullptr);
      }
      const HWND window = quillbox.Window();
      EXPECT_NE(WindowText(Control(window, kPlaceButton)), L"&Place") << "the catalog is not in use";
      RECT client = {};
      GetClientRect(window, &client);
      EXPECT_GE(client.right, at(380));
      for (const Labelled& gadget : labelled) {
        const HWND control = Control(window, gadget.number);
        ASSERT_NE(control, nullptr) << "gadget " << gadget.number;
        const std::wstring text = ShownText(WindowText(control));
        SCOPED_TRACE("gadget " + std::to_string(gadget.number) + " " + Utf8(text));
        const SIZE size = TextSize(text, dpi, gadget.bold);
        const RECT rect = ChildRect(control);
        EXPECT_LE(size.cx + at(gadget.besideText), rect.right - rect.left);
        EXPECT_LE(size.cy, rect.bottom - rect.top);
      }
      // The level list as wide as its widest level needs, with its edges and arrow.
      const HWND levels = Control(window, 33);
      const LRESULT count = Ask(levels, CB_GETCOUNT, 0, 0);
      EXPECT_EQ(count, 6);
      for (LRESULT item = 0; item < count; ++item) {
        std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(Ask(levels, CB_GETLBTEXTLEN, item, 0), 0)) + 1,
                          L'\0');
        text.resize(static_cast<std::size_t>(
            std::max<LRESULT>(Ask(levels, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data())), 0)));
        SCOPED_TRACE("level " + Utf8(text));
        const RECT rect = ChildRect(levels);
        EXPECT_LE(TextSize(text, dpi, false).cx + at(28), rect.right - rect.left);
      }
      if (dpi == 96) Screenshot(window, "fit-" + Utf8(language) + "-collapsed");
      Click(Control(window, kSettingsToggle));
      EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) == at(314); }, 5000)) << ClientHeight(window);
      if (dpi == 96) Screenshot(window, "fit-" + Utf8(language) + "-expanded");
      PostKey(Control(window, kNameField), VK_ESCAPE);
      EXPECT_EQ(quillbox.ExitCode(), 0);
    }
  }
}

// Random bytes, which take the Windows 7-Zip some seconds to pack into a .7z.
void WriteRandom(const fs::path& path, std::size_t bytes) {
  std::string data(bytes, '\0');
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(&data[i], &state, 8);
  }
  WriteBytes(path, data);
}

class PackingEndToEnd : public EndToEnd {
 protected:
  // Starts packing a big file into `name` in the place and waits until
  // 7-Zip has written its first part of `written`.
  HWND StartBigPack(Quillbox& quillbox, const std::wstring& name, const fs::path& written) {
    const fs::path big = root_ / "big.bin";
    WriteRandom(big, 40000000);
    KeepPlace(quillbox, out_);
    const HWND window = quillbox.Open({big});
    if (window == nullptr) return nullptr;
    SetName(window, name);
    PostKey(Control(window, kNameField), VK_RETURN);
    const bool wrote = WaitFor([&] { return fs::exists(written) || !PartialOf(written).empty(); }, 20000);
    // A message instead of the pack says why.
    const HWND box = wrote ? nullptr : FindWindowW(L"#32770", L"Quillbox");
    EXPECT_TRUE(wrote) << written.string()
                       << (box != nullptr ? "; the program says: " + Utf8(TextOf(GetDlgItem(box, 0xFFFF))) : "");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return window;
  }

  // The hidden file a new archive is written to until it is whole:
  // ".quillbox-<run>-<name>" beside it; empty when there is none.
  static fs::path PartialOf(const fs::path& archive) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(archive.parent_path(), error)) {
      const std::wstring file = entry.path().filename().wstring();
      const std::wstring ending = L"-" + archive.filename().wstring();
      if (file.rfind(L".quillbox-", 0) == 0 && file.size() > ending.size() &&
          file.compare(file.size() - ending.size(), ending.size(), ending) == 0) {
        return entry.path();
      }
    }
    return {};
  }

  void SetUp() override {
    EndToEnd::SetUp();
    out_ = root_ / "out";
    fs::create_directories(out_);
  }

  fs::path out_;
};

TEST_F(PackingEndToEnd, ProgressShowsWhilePackingAndEscapeCancels) {
  Quillbox quillbox(root_ / "program");
  const HWND window = StartBigPack(quillbox, L"big.7z", out_ / "big.7z");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(quillbox.ExitCode(0, 0), -1) << "the pack ended too soon";
  Screenshot(window, "packing-progress");
  const HWND action = Control(window, kActionButton);
  EXPECT_EQ(TextOf(action), L"Cancel");
  EXPECT_NE(TextOf(Control(window, kPackCountLabel)).find(L'%'), std::wstring::npos)
      << Utf8(TextOf(Control(window, kPackCountLabel)));

  PostKey(action, VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return TextOf(Control(window, kPackCountLabel)) == L"Packing cancelled"; }, 5000));
  EXPECT_EQ(quillbox.ExitCode(0, 0), -1) << "the window must stay";
  // The chosen name never held a partial archive, and the hidden one goes.
  EXPECT_FALSE(fs::exists(out_ / "big.7z"));
  EXPECT_TRUE(WaitFor([&] { return PartialOf(out_ / "big.7z").empty(); }, 2000)) << "the partial archive stayed";
  EXPECT_FALSE(fs::exists(out_ / "big.7z.tmp"));
  Screenshot(window, "packing-cancelled");

  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

TEST_F(PackingEndToEnd, CancelDuringAnUpdateLeavesTheOldArchiveAsItWas) {
  const fs::path small = root_ / "old.txt";
  WriteBytes(small, "old contents\r\n");
  RunForOutput(L"\"" + RegisteredPacker() + L"\" a \"" + (out_ / "old.7z").wstring() + L"\" \"" + small.wstring() +
               L"\"");
  const std::string before = ReadBytes(out_ / "old.7z");
  ASSERT_FALSE(before.empty());
  Quillbox quillbox(root_ / "program");
  const HWND window = StartBigPack(quillbox, L"old.7z", out_ / "old.7z.tmp");
  ASSERT_NE(window, nullptr);
  Click(Control(window, kActionButton));
  EXPECT_TRUE(WaitFor([&] { return TextOf(Control(window, kPackCountLabel)) == L"Packing cancelled"; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(out_ / "old.7z.tmp"); }, 2000)) << "the temporary file stayed";
  EXPECT_EQ(ReadBytes(out_ / "old.7z"), before);
  EXPECT_EQ(quillbox.ExitCode(0, 0), -1);
  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// The list 7-Zip reads must not change under it: a later start waits while
// the window packs, and its file is taken once the pack is cancelled.
TEST_F(PackingEndToEnd, AStartDuringAPackWaitsAndIsTakenOnceThePackIsCancelled) {
  Quillbox quillbox(root_ / "program");
  const HWND window = StartBigPack(quillbox, L"big.7z", out_ / "big.7z");
  ASSERT_NE(window, nullptr);
  const fs::path late = root_ / "late.txt";
  WriteBytes(late, "late\r\n");
  const int later = quillbox.Start({late});
  EXPECT_EQ(quillbox.ExitCode(later, 1500), -1) << "the later start did not wait for the pack";
  PostKey(Control(window, kActionButton), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(later, 20000), 0);
  EXPECT_EQ(TextOf(Control(window, kPackCountLabel)), L"2 items in packing list");
  EXPECT_EQ(quillbox.ExitCode(0, 0), -1) << "the window must stay";
  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// 400 MB into a ZIP: once the pace has settled, the bar under the action
// button has moved and the time left stands under it.
TEST_F(PackingEndToEnd, TheBarAndTheTimeLeftShowWhile400MBArePacked) {
  const fs::path big = root_ / "big.bin";
  WriteRandom(big, 400000000);
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, out_);
  quillbox.Start({big});
  const HWND window = quillbox.Window();
  ASSERT_NE(window, nullptr);
  SetName(window, L"big.zip");
  PostKey(Control(window, kNameField), VK_RETURN);
  std::wstring timeLeft;
  EXPECT_TRUE(WaitFor(
      [&] {
        const HWND label = Control(window, kTimeLeftLabel);
        if (label != nullptr) timeLeft = TextOf(label);
        return timeLeft.find(L" left") != std::wstring::npos;
      },
      60000))
      << Utf8(timeLeft);
  const HWND bar = Control(window, kProgressBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_GT(Ask(bar, PBM_GETPOS, 0, 0), 0);
  Screenshot(window, "packing-time-left");
  PostKey(Control(window, kActionButton), VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return TextOf(Control(window, kPackCountLabel)) == L"Packing cancelled"; }, 10000));
  EXPECT_FALSE(IsWindowVisible(bar));
  fs::remove(big);
  PostKey(Control(window, kNameField), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// The message boxes of the commonest failures: each says in plain words what
// went wrong, with 7-Zip's own words below a separator, and each is kept as
// a screenshot.
TEST_F(PackingEndToEnd, TheCommonestFailuresSayWhyInPlainWords) {
  const fs::path item = root_ / "item.txt";
  WriteBytes(item, "item\r\n");
  const fs::path notes = out_ / "notes.zip";
  WriteBytes(notes, "just some notes\r\n");
  const struct {
    const char* shot;
    std::string settings;  // after the mark; empty: the kept place alone
    std::wstring name;
    std::wstring firstLines;
    std::wstring offer;
    bool holdTheItem;
  } cases[] = {
      {"message-packer-missing",
       "[Command]\r\nZipCommand=C:\\nowhere\\7z.exe\r\n[MRU]\r\nmru1=" + Utf8(out_.wstring()) + "\\\r\n", L"x.zip",
       L"Command line packer not defined\r\n7-Zip was not found. Install 7-Zip from www.7-zip.org",
       L"Locate 7z.exe\u2026", false},
      {"message-not-an-archive", "", L"notes.zip",
       L"Zip command failed\r\nThe file notes.zip in the place is not a ZIP archive", L"", false},
      {"message-items-unreadable", "", L"partly.zip",
       L"Zip command finished with warnings\r\nOne item could not be read and is not in the archive: item.txt.", L"",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    Quillbox quillbox(root_ / ("program-" + std::string(c.shot)));
    KeepPlace(quillbox, out_);
    if (!c.settings.empty()) WriteBytes(quillbox.Settings(), "\xEF\xBB\xBF" + c.settings);
    // Another program holds the item open and lets nobody read it.
    HANDLE held = c.holdTheItem ? CreateFileW(item.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                : INVALID_HANDLE_VALUE;
    const fs::path other = root_ / "other.txt";
    WriteBytes(other, "other\r\n");
    quillbox.Start(c.holdTheItem ? std::vector<fs::path>{item, other} : std::vector<fs::path>{item});
    const HWND window = quillbox.Window();
    ASSERT_NE(window, nullptr);
    SetName(window, c.name);
    PostKey(Control(window, kNameField), VK_RETURN);
    HWND box = nullptr;
    EXPECT_TRUE(
        WaitFor([&] { return (box = FindWindowW(L"#32770", L"Quillbox")) != nullptr && IsWindowVisible(box); }));
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    ASSERT_NE(box, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::wstring text = TextOf(GetDlgItem(box, 0xFFFF));
    EXPECT_EQ(text.rfind(c.firstLines, 0), 0u) << Utf8(text);
    // 7-Zip's words, or the packer's path, below the separator.
    EXPECT_NE(text.find(L"\u2014 Details\r\n"), std::wstring::npos) << Utf8(text);
    if (!c.offer.empty()) {
      EXPECT_EQ(TextOf(GetDlgItem(box, IDOK)), c.offer);
      EXPECT_EQ(TextOf(GetDlgItem(box, IDCANCEL)), L"OK");
    }
    Screenshot(box, c.shot);
    PostMessageW(box, WM_CLOSE, 0, 0);
    if (c.holdTheItem) {
      EXPECT_EQ(quillbox.ExitCode(), 0);  // the warning read, the archive opens
    } else {
      EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
      PostKey(Control(window, kNameField), VK_ESCAPE);
      EXPECT_EQ(quillbox.ExitCode(), 0);
    }
  }
  EXPECT_EQ(ReadBytes(notes), "just some notes\r\n");
}

TEST_F(PackingEndToEnd, TheCloseBoxDuringAPackCancelsAndEnds) {
  Quillbox quillbox(root_ / "program");
  const HWND window = StartBigPack(quillbox, L"closed.7z", out_ / "closed.7z");
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  EXPECT_FALSE(fs::exists(out_ / "closed.7z"));
  EXPECT_TRUE(PartialOf(out_ / "closed.7z").empty());
  EXPECT_NE(ReadBytes(quillbox.Settings()).find("[MRU]"), std::string::npos);
}

// --- keyboard and screen readers -------------------------------------------------

// The control that has the keyboard focus in the program's window.
HWND FocusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

int FocusedNumber(HWND window) {
  const HWND focus = FocusOf(window);
  return focus != nullptr ? GetDlgCtrlID(focus) : 0;
}

// Tab pressed until the focus is back where it started: the gadgets on the way.
std::vector<int> TabStops(HWND window) {
  std::vector<int> stops;
  const int first = FocusedNumber(window);
  for (int step = 0; step < 30; ++step) {
    const int before = FocusedNumber(window);
    PostKey(FocusOf(window), VK_TAB);
    WaitFor([&] { return FocusedNumber(window) != before; }, 2000);
    const int now = FocusedNumber(window);
    if (now == first || now == before) break;
    stops.push_back(now);
  }
  return stops;
}

void TabTo(HWND window, int gadget) {
  for (int step = 0; step < 30 && FocusedNumber(window) != gadget; ++step) {
    const int before = FocusedNumber(window);
    PostKey(FocusOf(window), VK_TAB);
    WaitFor([&] { return FocusedNumber(window) != before; }, 2000);
  }
}

class KeyboardEndToEnd : public EndToEnd {
 protected:
  // A kept place and a chosen viewer (so that every viewer option can be
  // taken); the window up with the focus in the name field.
  HWND StartWithFocusInTheName(Quillbox& quillbox, const std::vector<fs::path>& parameters = {}) {
    KeepPlace(quillbox, root_);
    quillbox.Start(parameters);
    const HWND window = quillbox.Window();
    if (window == nullptr) return nullptr;
    WaitFor([&] { return FocusedNumber(window) == kNameField; }, 5000);
    return window;
  }
};

// Folded, Tab never reaches a gadget below the window's edge; F4 opens the
// panel and its gadgets follow in creation order. The action button (the
// name ".zip" cannot be acted on), the picker (no archive to pick), the keep
// box (the place is kept) and the packer's locate button (the packer is
// found) rest.
TEST_F(KeyboardEndToEnd, FoldedTheTabOrderHoldsOnlyWhatIsSeenAndF4OpensThePanel) {
  Quillbox quillbox(root_ / "program");
  WriteBytes(root_ / "one.txt", "one");  // something to pack: the level and the password apply
  const HWND window = StartWithFocusInTheName(quillbox, {root_ / "one.txt"});
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(FocusedNumber(window), kNameField);
  EXPECT_EQ(TabStops(window), (std::vector<int>{kSettingsToggle, kPlaceButton, kPlacesCombo}));

  PostKey(FocusOf(window), VK_F4);
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) == 314; }, 5000)) << ClientHeight(window);
  // Into the viewer's option buttons Tab goes to the checked one (the
  // arrow keys move among them), as in every Windows dialog.
  EXPECT_EQ(TabStops(window),
            (std::vector<int>{kSettingsToggle, 20, 21, 31, 32, 33, 34, 22, kPlaceButton, kPlacesCombo}));

  // Folded again, Tab four times and Space (which ticked the unseen
  // "Remember window position") come round to the name field.
  PostKey(FocusOf(window), VK_F4);
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) == 125; }, 5000)) << ClientHeight(window);
  for (int step = 0; step < 4; ++step) PostKey(FocusOf(window), VK_TAB);
  PostKey(FocusOf(window), VK_SPACE);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(FocusedNumber(window), kNameField);
  EXPECT_EQ(Ask(Control(window, 22), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  PostKey(FocusOf(window), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  EXPECT_NE(ReadBytes(quillbox.Settings()).find("KeepPos=0"), std::string::npos);
}

// The toggle takes the focus from the keyboard and Return presses it there;
// elsewhere Return is the action's. A click on it leaves the keyboard where
// it was, so that typing goes on in the name.
TEST_F(KeyboardEndToEnd, ReturnOnTheTogglePressesItAndAClickLeavesTheFocus) {
  Quillbox quillbox(root_ / "program");
  const HWND window = StartWithFocusInTheName(quillbox);
  ASSERT_NE(window, nullptr);
  Click(Control(window, kSettingsToggle));
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) == 314; }, 5000)) << ClientHeight(window);
  EXPECT_TRUE(WaitFor([&] { return FocusedNumber(window) == kNameField; }, 2000)) << FocusedNumber(window);
  Click(Control(window, kSettingsToggle));
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) == 125; }, 5000)) << ClientHeight(window);
  TabTo(window, kSettingsToggle);
  ASSERT_EQ(FocusedNumber(window), kSettingsToggle);
  PostKey(FocusOf(window), VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) == 314; }, 5000)) << ClientHeight(window);
  PostKey(FocusOf(window), VK_SPACE);
  EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) == 125; }, 5000)) << ClientHeight(window);
  EXPECT_EQ(quillbox.ExitCode(0, 0), -1);
  PostKey(FocusOf(window), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// Escape in the open list closes the list, not the program (and with it the
// packing list); the next Escape ends it. The list opens by Alt+Down, and by
// F4 as everywhere in Windows (which there does not fold the panel).
TEST_F(KeyboardEndToEnd, EscapeInTheOpenPlaceListClosesOnlyTheList) {
  Quillbox quillbox(root_ / "program");
  const HWND window = StartWithFocusInTheName(quillbox);
  ASSERT_NE(window, nullptr);
  TabTo(window, kPlacesCombo);
  const HWND combo = Control(window, kPlacesCombo);
  ASSERT_EQ(FocusOf(window), combo);
  for (const bool altDown : {true, false}) {
    SCOPED_TRACE(altDown ? "Alt+Down" : "F4");
    if (altDown) {
      PostMessageW(combo, WM_SYSKEYDOWN, VK_DOWN, static_cast<LPARAM>(1u | (1u << 29)));
      PostMessageW(combo, WM_SYSKEYUP, VK_DOWN, static_cast<LPARAM>(1u | (1u << 29) | (3u << 30)));
    } else {
      PostKey(combo, VK_F4);
    }
    ASSERT_TRUE(WaitFor([&] { return Ask(combo, CB_GETDROPPEDSTATE, 0, 0) == TRUE; }, 5000));
    EXPECT_EQ(ClientHeight(window), 125);
    PostKey(combo, VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return Ask(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE; }, 5000));
    EXPECT_EQ(quillbox.ExitCode(0, 1500), -1) << "Escape in the open list ended the program";
  }
  PostKey(FocusOf(window), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// The Menu key (and Shift+F10) opens the picker on the name field and the
// place menu on the list; Escape closes the menu and the focus is where it
// was; the menu is worked with the arrow keys and Return.
TEST_F(KeyboardEndToEnd, TheMenuKeyOpensThePickerAndThePlaceMenuAndEscapeGivesTheFocusBack) {
  Quillbox quillbox(root_ / "program");
  WriteBytes(root_ / "old.zip", kEmptyZip);  // the picker shows it; an empty menu would not show
  const HWND window = StartWithFocusInTheName(quillbox);
  ASSERT_NE(window, nullptr);
  const auto menuThenEscape = [&](int gadget) {
    SCOPED_TRACE("gadget " + std::to_string(gadget));
    PostKey(FocusOf(window), VK_APPS);
    ASSERT_TRUE(WaitFor(MenuIsOpen, 5000));
    PostKey(FindWindowW(L"#32768", nullptr), VK_ESCAPE);
    EXPECT_TRUE(WaitFor([] { return !MenuIsOpen(); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return FocusedNumber(window) == gadget; }, 5000)) << FocusedNumber(window);
    EXPECT_EQ(quillbox.ExitCode(0, 0), -1);
  };
  menuThenEscape(kNameField);
  TabTo(window, kPlacesCombo);
  ASSERT_EQ(FocusedNumber(window), kPlacesCombo);
  menuThenEscape(kPlacesCombo);

  // Shift+F10 as typed: the keys go to the window in front, the program's.
  SetForegroundWindow(window);
  INPUT keys[4] = {};
  const WORD order[4][2] = {{VK_SHIFT, 0}, {VK_F10, 0}, {VK_F10, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = order[i][0];
    keys[i].ki.dwFlags = order[i][1];
  }
  SendInput(4, keys, sizeof(INPUT));
  ASSERT_TRUE(WaitFor(MenuIsOpen, 5000)) << "Shift+F10 opened no menu";
  // Down to "Remove from list", the first item, and Return.
  PostKey(FindWindowW(L"#32768", nullptr), VK_DOWN);
  PostKey(FindWindowW(L"#32768", nullptr), VK_RETURN);
  EXPECT_TRUE(WaitFor([] { return !MenuIsOpen(); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return SelectedPlace(window) != root_.wstring() + L"\\"; }, 5000))
      << Utf8(SelectedPlace(window));
  PostKey(FocusOf(window), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// What MSAA (and UI Automation through it) reads for every gadget: words,
// no glyph letters, no leading blanks; the count text a status. And every
// label comes right before its control in creation order.
TEST_F(KeyboardEndToEnd, EveryGadgetHasANameInWordsForAScreenReader) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Quillbox quillbox(root_ / "program");
  WriteBytes(root_ / "one.txt", "one");
  const HWND window = StartWithFocusInTheName(quillbox, {root_ / "one.txt"});
  ASSERT_NE(window, nullptr);
  PostKey(FocusOf(window), VK_F4);
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) == 314; }, 5000));
  struct Expected {
    int gadget;
    const wchar_t* name;
    LONG role;  // 0: the system's, not asked (Wine calls every control a client area)
  };
  const Expected table[] = {
      {kPlaceButton, L"Place", 0},
      {kPlacesCombo, L"Place", 0},
      {4, L"Keep", 0},
      {kNameField, L"Name", 0},
      {6, L"Choose an existing archive", 0},
      {kPackCountLabel, L"1 items in packing list", ROLE_SYSTEM_STATUSBAR},
      {kSettingsToggle, L"Hide settings", 0},
      {17, L"Locate the packer", 0},
      {18, L"Default", 0},
      {19, L"Explorer", 0},
      {21, L"Locate the viewer", 0},
      {31, L"One archive per item", 0},
      {32, L"Start in the items' folder", 0},
      {33, L"Compression", 0},
      {34, L"Password...", 0},
      {22, L"Remember window position (default: centered)", 0},
  };
  for (const Expected& want : table) {
    SCOPED_TRACE("gadget " + std::to_string(want.gadget));
    const HWND control = Control(window, want.gadget);
    ASSERT_NE(control, nullptr);
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    ASSERT_NE(accessible, nullptr);
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    EXPECT_EQ(std::wstring(name != nullptr ? name : L""), want.name);
    SysFreeString(name);
    if (want.role != 0) {
      VARIANT role = {};
      EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
      EXPECT_EQ(role.vt == VT_I4 ? role.lVal : -1, want.role);
    }
    accessible->Release();
  }
  // Screen readers name a field by the label before it.
  EXPECT_EQ(GetWindow(Control(window, kNameField), GW_HWNDPREV), GetDlgItem(window, 1001));
  EXPECT_EQ(WindowText(GetDlgItem(window, 1001)), L"&Name");
  EXPECT_EQ(GetWindow(Control(window, kPlacesCombo), GW_HWNDPREV), Control(window, kPlaceButton));
  PostKey(FocusOf(window), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
  CoUninitialize();
}

// The system's colours for a while, as the control panel's high contrast
// schemes set them, and back afterwards.
class SystemColours {
 public:
  SystemColours(std::initializer_list<std::pair<int, COLORREF>> colours) {
    for (const auto& [element, colour] : colours) {
      elements_.push_back(element);
      before_.push_back(GetSysColor(element));
      after_.push_back(colour);
    }
    SetSysColors(static_cast<int>(elements_.size()), elements_.data(), after_.data());
    contrast_.cbSize = sizeof contrast_;
    SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast_, &contrast_, 0);
    HIGHCONTRASTW on = contrast_;
    on.dwFlags |= HCF_HIGHCONTRASTON;
    on.lpszDefaultScheme = nullptr;
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof on, &on, SPIF_SENDCHANGE);
  }
  ~SystemColours() {
    SetSysColors(static_cast<int>(elements_.size()), elements_.data(), before_.data());
    contrast_.lpszDefaultScheme = nullptr;
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast_, &contrast_, SPIF_SENDCHANGE);
  }
  SystemColours(const SystemColours&) = delete;
  SystemColours& operator=(const SystemColours&) = delete;

 private:
  std::vector<int> elements_;
  std::vector<COLORREF> before_, after_;
  HIGHCONTRASTW contrast_ = {};
};

double Luminance(COLORREF colour) {
  const auto channel = [](BYTE value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
         0.0722 * channel(GetBValue(colour));
}

// The contrast (WCAG's ratio) between the background of an area of the
// screen, its most common colour, and the pixel that stands out most from
// it: the text there.
double TextContrast(const RECT& rect) {
  HDC screen = GetDC(nullptr);
  std::vector<COLORREF> pixels;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) pixels.push_back(GetPixel(screen, x, y) & 0xFFFFFF);
  }
  ReleaseDC(nullptr, screen);
  if (pixels.empty()) return 0;
  std::vector<COLORREF> sorted = pixels;
  std::sort(sorted.begin(), sorted.end());
  COLORREF background = sorted[0];
  std::size_t best = 0;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    if (j - i > best) {
      best = j - i;
      background = sorted[i];
    }
    i = j;
  }
  const double back = Luminance(background);
  double contrast = 1;
  for (COLORREF pixel : pixels) {
    const double l = Luminance(pixel);
    contrast = std::max(contrast, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
  }
  return contrast;
}

// High Contrast Black: white text on black. The ZIP command text (and every
// other) is drawn in the system's text colour, so it stands out as any
// text of the system does.
TEST_F(KeyboardEndToEnd, InHighContrastTheZipCommandTextIsReadable) {
  const SystemColours black({{COLOR_BTNFACE, RGB(0, 0, 0)},
                             {COLOR_BTNTEXT, RGB(255, 255, 255)},
                             {COLOR_WINDOW, RGB(0, 0, 0)},
                             {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
                             {COLOR_GRAYTEXT, RGB(63, 242, 63)},
                             {COLOR_3DFACE, RGB(0, 0, 0)}});
  Quillbox quillbox(root_ / "program");
  KeepPlace(quillbox, root_);
  const fs::path file = root_ / "one.txt";
  WriteBytes(file, "one");
  quillbox.Start({file});
  const HWND window = quillbox.Window();
  ASSERT_NE(window, nullptr);
  // Opened by a click, as a user of any version would.
  Click(Control(window, kSettingsToggle));
  ASSERT_TRUE(WaitFor([&] { return ClientHeight(window) > 200; }, 5000));
  Screenshot(window, "quillbox-high-contrast");
  // The command text's own area: its gadget reaches under the locate
  // button and over the panel's edge, neither of them any part of the text.
  RECT text = {}, button = {}, panel = {};
  GetWindowRect(Control(window, 16), &text);
  GetWindowRect(Control(window, 17), &button);
  GetClientRect(GetDlgItem(window, 12), &panel);
  MapWindowPoints(GetDlgItem(window, 12), nullptr, reinterpret_cast<POINT*>(&panel), 2);
  text.right = std::min(text.right, button.left - 1);
  IntersectRect(&text, &text, &panel);
  const double contrast = TextContrast(text);
  std::printf("ZIP command text in high contrast: contrast %.1f:1\n", contrast);
  EXPECT_GE(contrast, 7.0) << "the ZIP command text does not stand out from its background";
  PostKey(FocusOf(window), VK_ESCAPE);
  EXPECT_EQ(quillbox.ExitCode(), 0);
}

// The window in the user's UI language, and in each language the settings
// name over it ([Main] Language=). The stage gives the texts the C
// library's gettext finds in the build's catalogs: QUILLBOX_UI_LANGUAGE
// names the UI language the driver runs under (Wine takes it from LC_ALL),
// QUILLBOX_SETTINGS_LANGUAGES the catalogs to name in the settings, and for
// each (and "UI") QUILLBOX_PLACE_<name>, the place button's text, and
// QUILLBOX_COUNT_<name>, the count text of two items.
class LanguageEndToEnd : public EndToEnd {
 protected:
  struct Language {
    std::wstring name;  // "UI", or the catalog the settings name
    std::string settingsLine;
    std::wstring place;
    std::wstring count;
    std::string screenshots;  // the screenshots' names begin so
  };
  static Language Named(const std::wstring& name, const std::string& settingsLine, const std::string& screenshots) {
    return Language{name, settingsLine, Environment((L"QUILLBOX_PLACE_" + name).c_str()),
                    Environment((L"QUILLBOX_COUNT_" + name).c_str()), screenshots};
  }
};

TEST_F(LanguageEndToEnd, TheWindowSpeaksTheUsersLanguageOrTheOneTheSettingsName) {
  const std::string ui = Utf8(Environment(L"QUILLBOX_UI_LANGUAGE"));
  ASSERT_FALSE(ui.empty()) << "QUILLBOX_UI_LANGUAGE names the UI language of this run";
  std::vector<Language> languages = {Named(L"UI", "", "quillbox-" + ui)};
  const std::wstring named = Environment(L"QUILLBOX_SETTINGS_LANGUAGES");
  for (std::size_t at = 0; at < named.size();) {
    const std::size_t end = std::min(named.find(L' ', at), named.size());
    const std::wstring name = named.substr(at, end - at);
    if (!name.empty()) {
      languages.push_back(Named(name, "Language=" + Utf8(name) + "\r\n", "quillbox-" + Utf8(name) + "-by-settings"));
    }
    at = end + 1;
  }
  const fs::path first = root_ / "first.txt", second = root_ / "second.txt";
  WriteBytes(first, "one");
  WriteBytes(second, "two");
  for (const Language& language : languages) {
    SCOPED_TRACE(language.screenshots);
    ASSERT_FALSE(language.place.empty() || language.count.empty()) << "the stage gives the texts of each language";
    Quillbox quillbox(root_ / ("program-" + Utf8(language.name)));
    WriteBytes(quillbox.Settings(), kUtf8Mark + "[Main]\r\n" + language.settingsLine);
    const HWND window = quillbox.Open({first, second});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(Control(window, kPlaceButton)), language.place);
    EXPECT_EQ(TextOf(Control(window, kPackCountLabel)), language.count);
    Screenshot(window, language.screenshots + "-collapsed");
    Click(Control(window, kSettingsToggle));
    EXPECT_TRUE(WaitFor([&] { return ClientHeight(window) > 200; }, 5000));
    Screenshot(window, language.screenshots + "-expanded");
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(quillbox.ExitCode(), 0);
  }
}

}  // namespace

// The console layer's system calls on Windows: the standard handles through
// ReadFile and WriteFile (no C runtime between, so nothing translates line
// ends and a piped transcript is the same bytes as on Linux), the console
// API where there is a console, and "menu" started as a child in place of
// the exec that Windows does not have. The suite's menu waits for the tutor
// it starts, and the tutor's hand-over ends it and lets that menu go on, so
// that at most the menu and one tutor are alive.

#include <windows.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/system.h"

namespace console::system {
namespace {

HANDLE handle_of(int fd) {
  switch (fd) {
    case kInput:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case kOutput:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    default:
      return ::GetStdHandle(STD_ERROR_HANDLE);
  }
}

bool is_console(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetConsoleMode(handle, &mode) != 0;
}

bool input_is_console = false;

// Whether `handle` is a file, which can move back over bytes read ahead.
bool can_seek(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

std::wstring environment(const wchar_t* name, const wchar_t* otherwise) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return otherwise;
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::vector<std::wstring> split(const std::wstring& list) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find(L';', start);
    std::wstring part = list.substr(start, end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ends_with_ignoring_case(const std::wstring& text, const wchar_t* end) {
  const std::wstring tail(end);
  return text.size() >= tail.size() &&
         ::CompareStringOrdinal(text.c_str() + text.size() - tail.size(),
                                static_cast<int>(tail.size()), tail.c_str(),
                                static_cast<int>(tail.size()),
                                TRUE) == CSTR_EQUAL;
}

// The files CreateProcess starts itself, or through cmd.exe.
bool is_startable(const std::wstring& extension) {
  for (const wchar_t* startable : {L".COM", L".EXE", L".BAT", L".CMD"}) {
    if (extension.size() == 4 &&
        ends_with_ignoring_case(extension, startable)) {
      return true;
    }
  }
  return false;
}

bool is_batch(const std::wstring& path) {
  return ends_with_ignoring_case(path, L".bat") ||
         ends_with_ignoring_case(path, L".cmd");
}

// Whether cmd.exe, given `path` inside double quotes, runs that path as it
// stands. Quotes keep & | < > ( ) ^ and blanks literal, but not the % of
// %NAME% nor the ! of !NAME! under delayed expansion, and a quote or a line
// end inside would end the quoting.
bool cmd_takes_literally(const std::wstring& path) {
  return path.find_first_of(L"%!\"\r\n") == std::wstring::npos;
}

std::wstring wide(const char* text) {
  std::wstring result;
  for (; *text != '\0'; ++text) result += static_cast<wchar_t>(*text);
  return result;
}

// Starts `application` with `command_line` and the same standard handles,
// and waits for it, as a shell runs a command. Returns its exit status, or
// the failure when it cannot be started.
struct Waited {
  DWORD status;
  std::optional<Failure> failure;
};
Waited start_and_wait(const std::wstring& application,
                      std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handle_of(kInput);
  startup.hStdOutput = handle_of(kOutput);
  startup.hStdError = handle_of(kErrorOutput);
  for (const HANDLE handle :
       {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(application.c_str(), command_line.data(), nullptr,
                        nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return {0, Failure{126, error_text(static_cast<Error>(::GetLastError()))}};
  }
  ::CloseHandle(process.hThread);
  // Ctrl-C now belongs to the program started; this process only waits for
  // it, as a shell waits. (Set after the start, so that it is not
  // inherited, and taken back after the wait.)
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  return {status, std::nullopt};
}

// Runs `application` in this process's place, as far as Windows can: starts
// it, waits for it, and exits with its status. Returns only when it cannot
// be started.
Failure run_and_exit(const std::wstring& application,
                     const std::wstring& command_line) {
  const Waited waited = start_and_wait(application, command_line);
  if (waited.failure) return *waited.failure;
  ::ExitProcess(waited.status);
}

// This program's own file, as the system names it, or empty where its
// path is too long to hold.
std::wstring own_file() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  return std::wstring(path, length);
}

// Whether the suite's menu started this program and waits for it: its mark
// is set, and not empty (the size asked for counts the closing NUL).
bool menu_of_suite_waits() {
  return ::GetEnvironmentVariableW(wide(kMenuMark).c_str(), nullptr, 0) > 1;
}

}  // namespace

std::string error_text(Error error) {
  // The errors a session meets, named as on Linux, so that a message reads
  // the same on every platform.
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return "Broken pipe";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return "Exec format error";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_DIRECTORY:
      return "Is a directory";
    default:
      break;
  }
  char* text = nullptr;
  const DWORD size = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0,
      nullptr);
  std::string message =
      size > 0 ? std::string(text, size) : "error " + std::to_string(error);
  ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' ||
          message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

Start start() {
  Start start{};
  input_is_console = is_console(handle_of(kInput));
  start.input_is_terminal = input_is_console;
  start.input_can_seek = can_seek(handle_of(kInput));
  // A file tells where this process starts in it; a pipe or a console
  // cannot, and there a program that the suite's menu started (and waits
  // for) reads on after it.
  if (start.input_can_seek) {
    LARGE_INTEGER offset{};
    start.input_at_start =
        ::SetFilePointerEx(handle_of(kInput), LARGE_INTEGER{}, &offset,
                           FILE_CURRENT) &&
        offset.QuadPart == 0;
  } else {
    start.input_at_start = !menu_of_suite_waits();
  }
  const HANDLE output = handle_of(kOutput);
  const bool output_is_console = is_console(output);
  // A console of Windows 10 and later takes the same escape sequences as
  // a terminal once asked to; an older one is cleared through its API.
  DWORD mode = 0;
  const bool takes_escapes =
      output_is_console && ::GetConsoleMode(output, &mode) &&
      ::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  // A Windows console sets no TERM of its own: where it is unset, the
  // console is the terminal, and its mode says how it clears. Where TERM is
  // set (an editor's shell, a Unix-like environment), it decides as on
  // every platform, so "dumb" gets the form feed.
  const char* term = std::getenv("TERM");
  start.clear =
      clear_for(output_is_console, term != nullptr ? term : "windows-console",
                takes_escapes);
  return start;
}

long read_some(int fd, char* buffer, size_t size, Error& error) {
  const HANDLE handle = handle_of(fd);
  DWORD count = 0;
  const DWORD wanted = size > 65536 ? 65536 : static_cast<DWORD>(size);
  if (!::ReadFile(handle, buffer, wanted, &count, nullptr)) {
    const DWORD code = ::GetLastError();
    // The far end of a pipe closed: its end, as on Linux.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    error = static_cast<Error>(code);
    return -1;
  }
  // In a console, Ctrl-Z then Enter at the start of a line is the end of
  // input, whether the console reports it as nothing read or as the
  // character itself.
  if (fd == kInput && input_is_console && count > 0 && buffer[0] == '\x1a') {
    return 0;
  }
  return static_cast<long>(count);
}

bool write_all(int fd, const char* data, size_t size, Error& error) {
  const HANDLE handle = handle_of(fd);
  while (size > 0) {
    const DWORD chunk = size > 65536 ? 65536 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(handle, data, chunk, &written, nullptr)) {
      error = static_cast<Error>(::GetLastError());
      return false;
    }
    if (written == 0) {
      // No progress and no reason: retrying could loop for ever.
      error = ERROR_WRITE_FAULT;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// A terminal or a console shows no pictures.
void show_picture(const char*, size_t) {}

void tell(const Entry&, std::string_view) {}

void clear_console() {
  const HANDLE output = handle_of(kOutput);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(output, &info)) return;
  const DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterA(output, ' ', cells, home, &done);
  ::FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(output, home);
}

bool give_back(size_t count) {
  const HANDLE input = handle_of(kInput);
  if (count == 0 || !can_seek(input)) return false;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(count);
  return ::SetFilePointerEx(input, back, nullptr, FILE_CURRENT) != 0;
}

Failure run_in_place(const char* program) {
  // The menu that started this program shows itself again once this one
  // has ended, so that no chain of waiting processes grows round by round.
  if (std::string_view(program) == "menu" && menu_of_suite_waits()) {
    ::ExitProcess(static_cast<UINT>(kCameBack));
  }
  // Found as PowerShell finds a command: through PATH, each folder with
  // each extension of PATHEXT that names a file Windows can start, and
  // never in the working folder first, as cmd.exe and a bare CreateProcess
  // would look, so that a file left there cannot run in its place. An
  // extension PATHEXT adds for a file another program opens (.JS, .VBS)
  // is passed over: such a file cannot be started in this one's place.
  const std::wstring name = wide(program);
  std::vector<std::wstring> extensions;
  for (const std::wstring& extension :
       split(environment(L"PATHEXT", L".COM;.EXE;.BAT;.CMD"))) {
    if (is_startable(extension)) extensions.push_back(extension);
  }
  Failure passed_over{127, "not found"};
  std::wstring found;
  for (std::wstring folder : split(environment(L"PATH", L""))) {
    // cmd takes the quotes off an entry such as "C:\Program Files\Suite".
    std::erase(folder, L'"');
    if (folder.empty()) continue;
    for (const std::wstring& extension : extensions) {
      std::wstring candidate = folder;
      if (candidate.back() != L'\\' && candidate.back() != L'/') {
        candidate += L'\\';
      }
      candidate += name + extension;
      if (!is_file(candidate)) continue;
      if (is_batch(candidate) && !cmd_takes_literally(candidate)) {
        // cmd would read the path again, %NAME% and !NAME! included, and
        // start some other file, or none: this one is passed over.
        passed_over = {126, "its path has characters cmd.exe would change"};
        continue;
      }
      found = candidate;
      break;
    }
    if (!found.empty()) break;
  }
  // Where PATH has no menu that can be started, the copy of the menu that
  // the suite installs beside its programs (menu\menu.exe) stands in for
  // it, found from this program's own file.
  if (found.empty() && std::string_view(program) == "menu") {
    const std::wstring file = own_file();
    const std::wstring suite_menu =
        file.substr(0, file.find_last_of(L"\\/") + 1) + L"menu\\menu.exe";
    if (!file.empty() && is_file(suite_menu)) found = suite_menu;
  }
  if (found.empty()) return passed_over;

  // A batch file runs in the command interpreter, named by its full path in
  // the system folder rather than looked up. With /s, cmd takes off the
  // outer quotes and runs the quoted path as it stands.
  std::wstring application = found;
  std::wstring command_line = L"\"" + found + L"\"";
  if (is_batch(found)) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    application = std::wstring(folder, length) + L"\\cmd.exe";
    command_line = L"cmd.exe /d /s /c \"\"" + found + L"\"\"";
  }

  return run_and_exit(application, command_line);
}

std::optional<Failure> run_beside(const char* program) {
  const std::wstring path = own_file();
  if (path.empty()) {
    return Failure{126, "cannot tell which folder this program is in"};
  }
  std::wstring folder = path;
  const size_t separator = folder.find_last_of(L"\\/");
  const bool is_menu_copy =
      ends_with_ignoring_case(folder.substr(separator), L"\\menu.exe");
  folder.erase(separator);
  // Started as the copy of this program in the suite's menu folder (by a
  // tutor that found it on PATH), this program finds the tutors in the
  // folder above.
  if (is_menu_copy) folder.erase(folder.find_last_of(L"\\/"));
  const std::wstring file = folder + L"\\" + wide(program) + L".exe";
  if (!is_file(file)) return Failure{127, "not found"};
  // The mark tells the tutor that this menu waits for it: its hand-over
  // ends it, and this menu goes on.
  if (!::SetEnvironmentVariableW(wide(kMenuMark).c_str(), path.c_str())) {
    return Failure{126, error_text(static_cast<Error>(::GetLastError()))};
  }
  const Waited waited = start_and_wait(file, L"\"" + file + L"\"");
  if (waited.failure) return waited.failure;
  if (waited.status == static_cast<DWORD>(kCameBack)) return std::nullopt;
  ::ExitProcess(waited.status);
}

void exit_process(int status) { std::exit(status); }

}  // namespace console::system

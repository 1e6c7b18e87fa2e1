// The file calls of Windows, through the wide API: every path is turned from UTF-8 into UTF-16
// here, so that names with any letters work. A handle opened here is shared for reading, writing
// and removal, as POSIX files are: a kept game can be pruned while a reader has it open, and a
// game's recording read while it is being written. Locks are on one byte far beyond any file's
// end, so that they say who uses a file without keeping anyone from its bytes (Windows' own
// locks of a file's bytes forbid others to read them).
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <optional>

#include "files/file_handle.hpp"

namespace ravenmoor {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The byte that stands for the whole file in a lock: no file comes near 2^62 bytes.
constexpr DWORD kLockOffsetHigh = 0x40000000;

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length,
                      nullptr, nullptr);
  return result;
}

// The system's reason in the words the program uses on Linux too, where there are such words.
std::string reasonFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "another program is using it";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return "it is not a valid file name on Windows";
    case ERROR_FILENAME_EXCED_RANGE:
      return "File name too long";
    case ERROR_NOT_READY:
      return "the drive is not ready";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
      nullptr);
  std::string reason = length > 0 ? narrow(std::wstring(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason.empty() ? "Windows error " + std::to_string(error) : reason;
}

std::string lastReason() { return reasonFor(GetLastError()); }

HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

// The handle as a C runtime descriptor, which owns it from now on; -1 (the handle closed) when
// the runtime has no descriptor left.
int descriptorOf(HANDLE handle, int flags) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (descriptor < 0) CloseHandle(handle);
  return descriptor;
}

long long nanosecondsOf(const FILETIME& time) {
  const ULONGLONG ticks = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // 100 ns ticks since 1601.
  return static_cast<long long>(ticks) * 100;
}

FileStatus statusOfHandle(HANDLE handle) {
  FileStatus result;
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      result.kind = FileKind::pipe;
      return result;
    default:  // FILE_TYPE_CHAR (the console, NUL, a serial port) and what the system cannot say
      result.kind = FileKind::device;
      return result;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return {};
  const DWORD attributes = information.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    result.kind = FileKind::link;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.kind = FileKind::folder;
  } else {
    result.kind = FileKind::regular;
  }
  result.size = static_cast<long long>((ULONGLONG(information.nFileSizeHigh) << 32) |
                                       information.nFileSizeLow);
  result.modifiedNs = nanosecondsOf(information.ftLastWriteTime);
  result.volume = information.dwVolumeSerialNumber;
  result.index = (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return result;
}

// The last part of a path, Windows' separators included.
std::string_view lastPartOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Paths in the system's device space (\\.\PhysicalDrive0, \\.\pipe\name) rather than a file's.
bool isDevicePath(std::string_view path) {
  if (path.size() < 4) return false;
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  return separator(path[0]) && separator(path[1]) && path[2] == '.' && separator(path[3]);
}

bool isPipePath(std::string_view path) {
  if (!isDevicePath(path) || path.size() < 9) return false;
  std::string word(path.substr(4, 5));
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return word == "pipe\\" || word == "pipe/";
}

// The file whose descriptor owns handle (closed when no descriptor is left for it).
FileHandle fileOwning(HANDLE handle, int flags, std::string& whyNot) {
  FileHandle file(descriptorOf(handle, flags));
  if (!file.isOpen()) whyNot = "Too many open files";
  return file;
}

// A path that opening could do something with: a device's name or a path in device space.
std::optional<FileKind> kindByName(const std::string& path) {
  if (isPipePath(path)) return FileKind::pipe;
  if (isDevicePath(path) || !reservedNameReason(path).empty()) return FileKind::device;
  return std::nullopt;
}

}  // namespace

void FileHandle::close() {
  if (descriptor_ >= 0) _close(descriptor_);
  descriptor_ = -1;
}

bool FileHandle::close(std::string& whyNot) {
  if (descriptor_ < 0) return true;
  const bool closed = _close(descriptor_) == 0;
  descriptor_ = -1;
  if (!closed) whyNot = "the file could not be closed";
  return closed;
}

FileHandle FileHandle::createNew(const std::string& path, std::string& whyNot, bool* nameTaken) {
  if (nameTaken != nullptr) *nameTaken = false;
  // CREATE_NEW would open a device such as CON rather than fail.
  if (std::string reserved = reservedNameReason(path); !reserved.empty() || isDevicePath(path)) {
    whyNot = reserved.empty() ? "it is a device, not a file" : std::move(reserved);
    return {};
  }
  // CREATE_NEW never opens what exists, a link included.
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (nameTaken != nullptr) {
      *nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    }
    whyNot = reasonFor(error);
    return {};
  }
  return fileOwning(handle, _O_WRONLY, whyNot);
}

FileHandle FileHandle::openToWrite(const std::string& path, std::string& whyNot) {
  if (const std::optional<FileKind> kind = kindByName(path)) {
    whyNot = "it is not a regular file";
    return {};
  }
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    whyNot = lastReason();
    return {};
  }
  return fileOwning(handle, _O_WRONLY, whyNot);
}

FileHandle FileHandle::openToRead(const std::string& path, LinkRule links, std::string& whyNot) {
  if (const std::optional<FileKind> kind = kindByName(path); kind && *kind != FileKind::pipe) {
    whyNot = "it is a device, not a file";
    return {};
  }
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (links == LinkRule::doNotFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    whyNot = lastReason();
    return {};
  }
  return fileOwning(handle, _O_RDONLY, whyNot);
}

FileStatus FileHandle::status() const { return statusOfHandle(handleOf(descriptor_)); }

LockOutcome FileHandle::tryLock(LockMode mode, std::string& whyNot) const {
  OVERLAPPED where{};
  where.OffsetHigh = kLockOffsetHigh;
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (mode == LockMode::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(handleOf(descriptor_), flags, 0, 1, 0, &where)) return LockOutcome::locked;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    return LockOutcome::heldElsewhere;
  }
  whyNot = reasonFor(error);
  return LockOutcome::failed;
}

bool FileHandle::write(std::string_view bytes, std::string& whyNot) const {
  const HANDLE handle = handleOf(descriptor_);
  while (!bytes.empty()) {
    // WriteFile takes at most 4 GiB less a byte at a time.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
      whyNot = lastReason();
      return false;
    }
    if (written == 0) {
      whyNot = "nothing could be written";
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

long long FileHandle::read(char* bytes, std::size_t size, std::string& whyNot) const {
  const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  DWORD count = 0;
  if (ReadFile(handleOf(descriptor_), bytes, piece, &count, nullptr)) return count;
  const DWORD error = GetLastError();
  // A pipe whose writer has gone has ended.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  whyNot = reasonFor(error);
  return -1;
}

bool FileHandle::empty(std::string& whyNot) const {
  const HANDLE handle = handleOf(descriptor_);
  LARGE_INTEGER start{};
  if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && SetEndOfFile(handle)) return true;
  whyNot = lastReason();
  return false;
}

bool FileHandle::flushToDisk(std::string& whyNot) const {
  if (FlushFileBuffers(handleOf(descriptor_))) return true;
  whyNot = lastReason();
  return false;
}

// ReadFile waits for data by itself, on a pipe until its writer writes or closes it.
bool FileHandle::awaitData(std::string&) const { return true; }

FileStatus statusOf(const std::string& path, LinkRule links, std::string* whyNot) {
  if (const std::optional<FileKind> kind = kindByName(path)) {
    FileStatus status;
    status.kind = *kind;
    return status;
  }
  // Opened for no access at all: enough to ask about the file, and nothing else. Folders need
  // the backup flag to be opened.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |
                      (links == LinkRule::doNotFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE handle =
      CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (whyNot != nullptr) *whyNot = lastReason();
    return {};
  }
  FileStatus status = statusOfHandle(handle);
  CloseHandle(handle);
  return status;
}

bool renameReplacing(const std::string& from, const std::string& to, std::string& whyNot) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  whyNot = lastReason();
  return false;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to, std::string& whyNot) {
  // Without MOVEFILE_REPLACE_EXISTING a taken name fails the move.
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  whyNot = lastReason();
  return false;
}

bool removeFile(const std::string& path) { return DeleteFileW(wide(path).c_str()) != 0; }

std::string linkTarget(const std::string& path) {
  if (statusOf(path, LinkRule::doNotFollow).kind != FileKind::link) return path;
  const HANDLE handle = CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, target.data(), DWORD(target.size()), 0);
  if (length >= target.size()) {
    target.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, target.data(), DWORD(target.size()), 0);
  }
  CloseHandle(handle);
  if (length == 0 || length >= target.size()) return path;
  target.resize(length);
  return narrow(target);
}

bool makeFolders(const std::filesystem::path& folder, std::string& whyNot) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    // The drive and the root are there already.
    if (made == made.root_path()) continue;
    if (CreateDirectoryW(made.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
      continue;
    }
    whyNot = lastReason();
    return false;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    whyNot = lastReason();
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    whyNot = "Not a directory";
    return false;
  }
  return true;
}

std::string reservedNameReason(const std::string& path) {
  // The name before its first dot, less the spaces (and a colon) Windows ignores at its end:
  // "nul", "Con.txt", "COM1 .log" and "lpt9:" all name devices.
  std::string_view whole = path;
  while (!whole.empty() && whole.back() == ':') whole.remove_suffix(1);
  std::string_view name = lastPartOf(whole);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  bool reserved = std::find(std::begin(kDevices), std::end(kDevices), upper) != std::end(kDevices);
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
      upper[3] >= '1' && upper[3] <= '9') {
    reserved = true;
  }
  if (!reserved) return {};
  return "Windows keeps the name " + upper + " for a device";
}

std::string_view folderSeparators() { return "/\\:"; }

unsigned long processNumber() { return GetCurrentProcessId(); }

std::string utf8Of(const std::filesystem::path& path) { return narrow(path.native()); }

std::filesystem::path pathOfUtf8(const std::string& text) {
  return std::filesystem::path(wide(text));
}

}  // namespace ravenmoor

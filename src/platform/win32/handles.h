// Small owners for Win32 handles and shell memory, so that every path out of
// a function releases them.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace quillbox::win32 {

// A kernel handle (CloseHandle); null and INVALID_HANDLE_VALUE hold nothing.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Close(); }
  HANDLE get() const { return handle_; }
  bool IsOpen() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  // False when closing failed, which for a written file can mean lost data.
  bool Close() {
    if (!IsOpen()) return true;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = nullptr;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Memory the shell hands over (CoTaskMemFree).
template <class T>
class CoTaskMemory {
 public:
  explicit CoTaskMemory(T* memory = nullptr) : memory_(memory) {}
  CoTaskMemory(const CoTaskMemory&) = delete;
  CoTaskMemory& operator=(const CoTaskMemory&) = delete;
  ~CoTaskMemory() { CoTaskMemFree(memory_); }
  T* get() const { return memory_; }
  explicit operator bool() const { return memory_ != nullptr; }

 private:
  T* memory_;
};

// A reference to a COM object (Release); `out()` receives a new one.
template <class T>
class ComReference {
 public:
  ComReference() = default;
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;
  ~ComReference() {
    if (object_ != nullptr) object_->Release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  void** out() { return reinterpret_cast<void**>(&object_); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace quillbox::win32

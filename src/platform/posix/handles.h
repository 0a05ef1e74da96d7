// Small owners for GLib and GIO objects, so that every path out of a function
// releases them.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <utility>

namespace quillbox::sys::posix {

// A text GLib allocated (g_free).
class GlibText {
 public:
  explicit GlibText(gchar* text = nullptr) : text_(text) {}
  GlibText(const GlibText&) = delete;
  GlibText& operator=(const GlibText&) = delete;
  ~GlibText() { g_free(text_); }
  const gchar* get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }

 private:
  gchar* text_;
};

// A reference to a GObject (g_object_unref).
template <class T>
class GObjectRef {
 public:
  explicit GObjectRef(T* object = nullptr) : object_(object) {}
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  ~GObjectRef() {
    if (object_ != nullptr) g_object_unref(object_);
  }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

// The error a GLib call may set; `out()` is what the call takes.
class GlibError {
 public:
  GlibError() = default;
  GlibError(const GlibError&) = delete;
  GlibError& operator=(const GlibError&) = delete;
  ~GlibError() {
    if (error_ != nullptr) g_error_free(error_);
  }
  GError** out() { return &error_; }
  const GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

}  // namespace quillbox::sys::posix

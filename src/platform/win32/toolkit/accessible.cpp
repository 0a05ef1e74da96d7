// What screen readers get from a gadget whose text does not say what it is
// (a list whose text is its choice, a field, a caption with leading blanks)
// or that is a status: the system's own accessible object of the control,
// answered through WM_GETOBJECT with the name, or the role, put right.
// Buttons that draw a glyph need none of this: their window text is their
// name (glyphs.cpp).
#include "platform/win32/toolkit/state.h"

#include <commctrl.h>
#include <oleacc.h>

namespace quillbox::toolkit::win32 {
namespace {

constexpr UINT_PTR kAccessibleSubclass = 2;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// From the interface's declaration: a library's IID_IAccessible may be
// oleacc's exported data, which MinGW links as an address of the wrong kind.
const IID& AccessibleInterface() { return __uuidof(IAccessible); }

// The system's object, with the gadget's name and role where the program
// gave them; read when asked, so a name set later is the one read.
class NamedAccessible final : public IAccessible {
 public:
  NamedAccessible(IAccessible* standard, int gadget) : standard_(standard), gadget_(gadget) {}
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, AccessibleInterface())) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The window behind it (IOleWindow) and the children (IEnumVARIANT) are the system object's.
    return standard_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      standard_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
    return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
  }

  // IAccessible: the name and the role of the gadget itself, the rest as the system has it.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    const GadgetInfo* info = FindGadget(gadget_);
    if (name != nullptr && IsSelf(child) && info != nullptr && !info->accessibleName.empty()) {
      *name = SysAllocString(Wide(info->accessibleName));
      return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    const GadgetInfo* info = FindGadget(gadget_);
    if (role != nullptr && IsSelf(child) && info != nullptr && info->status) {
      role->vt = VT_I4;
      role->lVal = ROLE_SYSTEM_STATUSBAR;
      return S_OK;
    }
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return standard_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  IAccessible* standard_;
  int gadget_;
  LONG references_ = 1;
};

LRESULT AnswerObjectRequest(HWND control, WPARAM wParam, int gadget) {
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, AccessibleInterface(),
                                       reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return 0;
  }
  auto* named = new NamedAccessible(standard, gadget);
  const LRESULT result = LresultFromObject(AccessibleInterface(), wParam, static_cast<IAccessible*>(named));
  named->Release();  // the result holds its own reference
  return result > 0 ? result : 0;
}

LRESULT CALLBACK AccessibleProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR gadget) {
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    const LRESULT answer = AnswerObjectRequest(control, wParam, static_cast<int>(gadget));
    if (answer != 0) return answer;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, AccessibleProcedure, kAccessibleSubclass);
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void AnswerScreenReaders(int gadget, const GadgetInfo& info) {
  SetWindowSubclass(info.handle, AccessibleProcedure, kAccessibleSubclass, static_cast<DWORD_PTR>(gadget));
}

}  // namespace quillbox::toolkit::win32

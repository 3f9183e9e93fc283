/*
 * Answers a request for a control's accessible object with the system's standard object wrapped in
 * one that supplies our name and shortcut. namedAccessible turns away the requests it does not
 * serve, has oleacc build the standard object, wraps it and turns the wrapper into the message
 * result. The wrapper passes on what it does not answer itself, and for a read-only text it also
 * gives its own value and role and adds to the state. The system functions are looked up at run
 * time, and no wrapper is made unless all of them were found, so the wrapper's methods use them
 * without a test.
 */
#include "shell/win32/accessible.h"

#include <oleacc.h>

namespace win32 {

namespace {

using CreateStdAccessibleObjectFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFunction = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringFunction = BSTR(WINAPI*)(const OLECHAR*);

// Loaded once, on the first question, and kept: a screen reader asks often.
struct Library {
    CreateStdAccessibleObjectFunction createStd = nullptr;
    LresultFromObjectFunction fromObject = nullptr;
    SysAllocStringFunction allocString = nullptr;
    // A missing library or function leaves its pointer null, which ok() reports. The modules are
    // not freed, because the pointers lead into them for as long as the program runs.
    Library() {
        HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
        if (!oleacc || !oleaut)
            return;
        createStd = reinterpret_cast<CreateStdAccessibleObjectFunction>(
            reinterpret_cast<void*>(GetProcAddress(oleacc, "CreateStdAccessibleObject")));
        fromObject = reinterpret_cast<LresultFromObjectFunction>(
            reinterpret_cast<void*>(GetProcAddress(oleacc, "LresultFromObject")));
        allocString = reinterpret_cast<SysAllocStringFunction>(
            reinterpret_cast<void*>(GetProcAddress(oleaut, "SysAllocString")));
    }
    bool ok() const { return createStd && fromObject && allocString; }
};

const Library& library() {
    // Built on the first call and kept, a failed load included: it is not tried again.
    static const Library loaded;
    return loaded;
}

// Tells a question about the control itself from one about an element inside it, such as a list's
// entry. The type is tested first because lVal means something only under VT_I4.
bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object for the control, with our name and shortcut; every
// other question goes to it.
class Named final : public IAccessible {
public:
    // Takes over the caller's reference to inner without an AddRef; Release gives it back.
    Named(IAccessible* inner, std::wstring name, std::wstring shortcut, HWND text)
        : m_inner(inner), m_name(std::move(name)), m_shortcut(std::move(shortcut)), m_text(text) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        // These three must lead to this object: handing out the inner one's IAccessible would
        // bring back the system's name.
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(riid, out); // IOleWindow, IEnumVARIANT, ...
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&m_refs));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because m_refs is gone once the object has deleted itself.
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) {
            m_inner->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        return m_inner->GetTypeInfoCount(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override {
        return m_inner->GetTypeInfo(i, l, t);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* names, UINT n, LCID l,
                                            DISPID* ids) override {
        return m_inner->GetIDsOfNames(r, names, n, l, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v,
                                     EXCEPINFO* e, UINT* a) override {
        return m_inner->Invoke(id, r, l, f, p, v, e, a);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        return isSelf(child) ? give(m_name, out) : m_inner->get_accName(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        // Without a shortcut of ours the system's answer stands. The name needs no such test,
        // since namedAccessible refuses an empty one.
        if (!isSelf(child) || m_shortcut.empty())
            return m_inner->get_accKeyboardShortcut(child, out);
        return give(m_shortcut, out);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override {
        return m_inner->get_accParent(p);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
        return m_inner->get_accChildCount(n);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** d) override {
        return m_inner->get_accChild(c, d);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override {
        if (!m_text || !isSelf(c))
            return m_inner->get_accValue(c, v);
        // One place more for the terminating null, which GetWindowTextW writes but does not count:
        // "12.5" takes a buffer of 5, the call returns 4, and the resize drops the null.
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(m_text)) + 1, L'\0');
        text.resize(static_cast<size_t>(
            GetWindowTextW(m_text, text.data(), static_cast<int>(text.size()))));
        return give(text, v);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* d) override {
        return m_inner->get_accDescription(c, d);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT* r) override {
        if (!m_text || !isSelf(c))
            return m_inner->get_accRole(c, r);
        if (!r)
            return E_POINTER;
        r->vt = VT_I4;
        r->lVal = ROLE_SYSTEM_TEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* s) override {
        // The system's flags are fetched first and only added to, so focus, visibility and the
        // like stay as reported. A failed answer, or one that is not a VT_I4, is passed on
        // untouched.
        const HRESULT got = m_inner->get_accState(c, s);
        if (SUCCEEDED(got) && m_text && isSelf(c) && s && s->vt == VT_I4)
            s->lVal |= STATE_SYSTEM_READONLY;
        return got;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override {
        return m_inner->get_accHelp(c, h);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
        return m_inner->get_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* c) override { return m_inner->get_accFocus(c); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* c) override {
        return m_inner->get_accSelection(c);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* a) override {
        return m_inner->get_accDefaultAction(c, a);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override {
        return m_inner->accSelect(f, c);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT c) override {
        return m_inner->accLocation(x, y, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override {
        return m_inner->accNavigate(d, s, e);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override {
        return m_inner->accHitTest(x, y, c);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override {
        return m_inner->accDoDefaultAction(c);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override {
        return m_inner->put_accName(c, n);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override {
        return m_inner->put_accValue(c, v);
    }

private:
    // Hands out a fresh BSTR that the caller must free. An empty text still gives a valid empty
    // string and S_OK; null comes back only when memory runs out.
    static HRESULT give(const std::wstring& text, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = library().allocString(text.c_str());
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // Private, so that an object can only be made with new and ended through Release.
    ~Named() = default;
    // The first reference belongs to the creator, who must release it.
    LONG m_refs = 1;
    IAccessible* m_inner;
    std::wstring m_name, m_shortcut;
    HWND m_text; // a read-only text's window, or nullptr
};

} // namespace

LRESULT namedAccessible(HWND control, WPARAM wParam, LPARAM lParam, const std::wstring& name,
                        const std::wstring& shortcut, bool readOnlyText) {
    // OBJID_CLIENT is -4. In 64 bits lParam may arrive as 0x00000000FFFFFFFC, which equals -4 only
    // after the cut to 32 bits. The library test comes last, so that other requests do not load
    // anything. The result 0 means no answer of ours.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || name.empty() || !library().ok())
        return 0;
    IAccessible* inner = nullptr;
    if (FAILED(library().createStd(control, OBJID_CLIENT, __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&inner))) ||
        !inner)
        return 0;
    auto* named = new Named(inner, name, shortcut, readOnlyText ? control : nullptr);
    // If this fails, its error code is returned as it is, and the Release below drops the last
    // reference, which frees the wrapper and the inner object.
    const LRESULT answer = library().fromObject(__uuidof(IAccessible), wParam, named);
    named->Release(); // the answer holds its own reference
    return answer;
}

} // namespace win32

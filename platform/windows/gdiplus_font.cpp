// The font routine on GDI+: a named family, else the editor's sans-serif family.

#include "platform/windows/gdiplus_font.h"

#include "platform/font_families.h"
#include "platform/windows/utf8_wide.h"

namespace platform {

namespace {

using windows_impl::GdiplusFontFamily;
using windows_impl::GdiplusFontHandle;
using windows_impl::GdiplusUse;
namespace gp = windows_impl::gp;

// GDI+ wants a wide string ending in a null, which a string_view need not have, hence the copy.
// The null collection means the installed fonts.
Gdiplus::GpStatus createFamily(std::string_view name, GdiplusFontFamily& family) {
    if (name.empty()) return Gdiplus::InvalidParameter;
    const std::wstring wide = toWide(name);
    return gp::GdipCreateFontFamilyFromName(wide.c_str(), nullptr, family.out());
}

// The first family of the editor's sans-serif list that is installed; else GDI+'s own generic
// sans-serif family (Wine, and Windows without the maker's faces, have none of the list).
std::string firstSansSerifFamily() {
    for (std::string_view name : kSansSerifFamilies) {
        if (fontFamilyExists(name)) return std::string(name);
    }
    // Declared before the family so that it is destroyed after it: the family must be released
    // while GDI+ is still running.
    GdiplusUse use;
    GdiplusFontFamily generic;
    WCHAR name[LF_FACESIZE] = {};
    if (use.started() && gp::GdipGetGenericFontFamilySansSerif(generic.out()) == Gdiplus::Ok &&
        gp::GdipGetFamilyName(generic.get(), name, LANG_NEUTRAL) == Gdiplus::Ok && name[0] != 0) {
        return toUtf8(name);
    }
    // This name is not checked. If it is not installed either, makeFont fails with GDI+'s status.
    return "Microsoft Sans Serif";
}

}  // namespace

const std::string& genericSansSerifFamily() {
    // Worked out once, at the first call, and kept until the process ends; a family installed
    // later is not noticed. The returned reference stays valid.
    static const std::string family = firstSansSerifFamily();
    return family;
}

bool fontFamilyExists(std::string_view family) {
    GdiplusUse use;
    if (!use.started()) return false;
    GdiplusFontFamily handle;
    return createFamily(family, handle) == Gdiplus::Ok;
}

FontHandle makeFont(std::string_view family, float size, int32_t style, int32_t unit) {
    FontHandle handle;
    if (!fontRequestValid(size, style, unit)) {
        handle.status = kStatusInvalidParameter;
        return handle;
    }
    GdiplusUse use;
    if (!use.started()) {
        handle.status = windows_impl::statusOf(Gdiplus::GdiplusNotInitialized);
        return handle;
    }
    // Tries one family name. The family handle is released on return whatever happened, and only
    // the font leaves through the parameter.
    auto make = [&](const std::string& name, GdiplusFontHandle& font) {
        GdiplusFontFamily familyHandle;
        const Gdiplus::GpStatus created = createFamily(name, familyHandle);
        if (created != Gdiplus::Ok) return created;
        return gp::GdipCreateFont(familyHandle.get(), size, style, static_cast<Gdiplus::Unit>(unit), font.out());
    };
    std::string chosen(family);
    GdiplusFontHandle font;
    Gdiplus::GpStatus status = make(chosen, font);
    // The fallback follows any failure, also when the family exists but cannot give the style. The
    // comparison spares a second try with the same name. As chosen is replaced, family() of the
    // finished font names the family really used, not the one asked for.
    if (status != Gdiplus::Ok && chosen != genericSansSerifFamily()) {
        chosen = genericSansSerifFamily();
        status = make(chosen, font);
    }
    if (status != Gdiplus::Ok) {
        handle.status = windows_impl::statusOf(status);
        return handle;
    }
    // The new font starts a GdiplusUse of its own before the local one ends, so its handle does
    // not depend on this function's scope.
    handle.font = std::make_unique<windows_impl::GdiplusRasterFont>(std::move(chosen), size, style, unit,
                                                                      std::move(font));
    return handle;
}

}  // namespace platform

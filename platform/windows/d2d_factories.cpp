/*
 * Loads Direct2D and DirectWrite at run time and makes one set of factories and stroke styles for
 * the whole process. d2dFactories runs makeFactories once, which looks up both entry points,
 * creates both factories and then builds the strokes from the Direct2D one. Failure at any step
 * before the strokes leaves a factory pointer null, and d2dFactories turns that into a null result
 * for its callers.
 */
#include "platform/windows/d2d_factories.h"

#include <windows.h>

#include <mutex>

namespace platform::windows_impl {

namespace {

constexpr float kMiterLimit = 10.0f;
constexpr float kDashes[] = {3.0f, 3.0f};  // dash and gap, in stroke widths

using CreateD2dFactory = HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
using CreateDwriteFactory = HRESULT(WINAPI*)(DWRITE_FACTORY_TYPE, REFIID, IUnknown**);

// Gives null both when the library cannot be loaded and when it lacks the name. Function must
// match the export's real signature, since the cast checks nothing.
template <typename Function>
Function lookUp(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryW(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

ID2D1StrokeStyle* makeStrokeStyle(ID2D1Factory* factory, StrokeStyle style) {
    D2D1_STROKE_STYLE_PROPERTIES properties{};
    properties.miterLimit = kMiterLimit;
    properties.dashStyle = D2D1_DASH_STYLE_SOLID;
    // Direct2D takes a dash array only with the custom dash style, so the other styles pass null
    // and 0.
    const float* dashes = nullptr;
    UINT32 dashCount = 0;
    switch (style) {
        case StrokeStyle::round:
            properties.startCap = properties.endCap = properties.dashCap = D2D1_CAP_STYLE_ROUND;
            properties.lineJoin = D2D1_LINE_JOIN_ROUND;
            break;
        // Dash lengths scale with the stroke: at a width of 2, each dash and each gap is 6 long.
        case StrokeStyle::dashed:
            properties.startCap = properties.endCap = properties.dashCap = D2D1_CAP_STYLE_FLAT;
            properties.lineJoin = D2D1_LINE_JOIN_MITER;
            properties.dashStyle = D2D1_DASH_STYLE_CUSTOM;
            dashes = kDashes;
            dashCount = 2;
            break;
        case StrokeStyle::flat:
            properties.startCap = properties.endCap = properties.dashCap = D2D1_CAP_STYLE_FLAT;
            properties.lineJoin = D2D1_LINE_JOIN_MITER;
            break;
    }
    ID2D1StrokeStyle* stroke = nullptr;
    if (FAILED(factory->CreateStrokeStyle(&properties, dashes, dashCount, &stroke))) return nullptr;
    return stroke;
}

D2dFactories makeFactories() {
    D2dFactories made;
    const auto createD2d = lookUp<CreateD2dFactory>(L"d2d1.dll", "D2D1CreateFactory");
    const auto createDwrite = lookUp<CreateDwriteFactory>(L"dwrite.dll", "DWriteCreateFactory");
    // Both entry points are needed before anything is created, so a system with only one of them
    // gets no factories at all.
    if (createD2d == nullptr || createDwrite == nullptr) return made;
    if (FAILED(createD2d(D2D1_FACTORY_TYPE_MULTI_THREADED, __uuidof(ID2D1Factory), nullptr,
                         reinterpret_cast<void**>(&made.d2d)))) {
        made.d2d = nullptr;
        return made;
    }
    // On failure here made.d2d stays set, which is why d2dFactories tests both pointers.
    if (FAILED(createDwrite(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                            reinterpret_cast<IUnknown**>(&made.dwrite)))) {
        made.dwrite = nullptr;
        return made;
    }
    // Indexed by the enum's value, as strokeStyleFor reads it. A new style needs a larger array
    // and a place in this list.
    for (StrokeStyle style : {StrokeStyle::round, StrokeStyle::dashed, StrokeStyle::flat}) {
        made.strokes[static_cast<int>(style)] = makeStrokeStyle(made.d2d, style);
    }
    return made;
}

// Process-wide and never released, like the libraries they come from.
std::once_flag factoriesMade;
D2dFactories factories;

}  // namespace

const D2dFactories* d2dFactories() {
    // Other threads wait here until the first call is done. A failure is kept as well: later calls
    // return null without trying again.
    std::call_once(factoriesMade, [] { factories = makeFactories(); });
    return factories.d2d != nullptr && factories.dwrite != nullptr ? &factories : nullptr;
}

}  // namespace platform::windows_impl

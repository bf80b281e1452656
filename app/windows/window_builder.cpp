// The one window class and its one procedure, and the walk that builds a
// window and its controls from a definition.
//
// Controls are children of their group box, so the notifications they send
// (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*) reach the group box first; a
// subclass sends them on to the top-level procedure, which finds the control
// by its handle and checks its full 32-bit id. The low word alone is not
// enough: 0x16010002 has the low word of IDCANCEL.
//
// Places, sizes and font heights in the definitions are 96-DPI figures. A
// window is built at its own DPI (dpi.h) and laid out again, fonts and all,
// when it moves to a monitor of another scale (WM_DPICHANGED).
#include "window_builder.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dpi.h"
#include "generated/program_texts.h"
#include "platform.h"
#include "platform_texts.h"

namespace vantrelle {

struct BuiltControl {
  const ControlDefinition* definition;
  HWND handle;
  HFONT font;  // kept here too: an owner-drawn static does not keep WM_SETFONT
};

// What the procedure knows of one of our top-level windows. It lives in the
// window's GWLP_USERDATA (the class is ours) from WM_NCCREATE to WM_NCDESTROY.
struct WindowState {
  const WindowDefinition* definition = nullptr;
  HWND handle = nullptr;
  std::vector<BuiltControl> controls;
  std::vector<HFONT> fonts;  // created for this window, deleted with it
  int dpi = kDefaultDpi;     // the DPI the controls are laid out for
  HWND lastFocus = nullptr;  // given back when the window is activated again
  bool built = false;        // every control exists and the created event ran
  WindowSet* set = nullptr;  // the set it belongs to
};

// The window procedure's way into the set it serves.
struct WindowSetAccess {
  static void Added(WindowSet& set, WindowState* state) { set.windows_.push_back(state); }
  static void Removed(WindowSet& set, WindowState* state) {
    set.windows_.erase(std::find(set.windows_.begin(), set.windows_.end(), state));
    if (set.windows_.empty() && set.loopStarted_ && !EventsStopped()) PostQuitMessage(0);
  }
  // Runs the action an event of `state`'s window names.
  static void Run(ActionId action, const WindowState& state) {
    if (action != ActionId::None) state.set->handler_(action, WindowView(state), *state.set);
  }
};

namespace {

constexpr int kIconResource = 1;

// What CreateWindowExW hands to WM_NCCREATE.
struct CreateParams {
  const WindowDefinition* definition;
  WindowSet* set;
};

// kWindowClass as the platform takes it.
const wchar_t* WindowClassName() {
  static const std::wstring name = GbkToWide(kWindowClass);
  return name.c_str();
}

WindowState* StateOf(HWND window) {
  return reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

const BuiltControl* FindBuilt(const WindowState& state, HWND handle) {
  for (const BuiltControl& control : state.controls) {
    if (control.handle == handle) return &control;
  }
  return nullptr;
}

HWND FindBuiltById(const WindowState& state, std::uint32_t controlId) {
  for (const BuiltControl& control : state.controls) {
    if (control.definition->id == controlId) return control.handle;
  }
  return nullptr;
}

COLORREF ToColorRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

// --- Fonts -----------------------------------------------------------------

// Whether the font has glyphs for Chinese captions. On a system whose default
// fonts have none (code page 1252 under Wine maps them to DejaVu Sans) the
// captions would show as empty boxes.
bool HasChineseGlyphs(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  WORD glyphs[2] = {};
  const DWORD found = GetGlyphIndicesW(dc, L"\u7F8E\u5316", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);  // 美化
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return found == 2 && glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF;
}

// The font from `description`; when it lacks Chinese glyphs, the same face
// and size asked for with GB2312_CHARSET, which brings a font that has them.
HFONT CreateChineseFont(LOGFONTW description) {
  HFONT font = CreateFontIndirectW(&description);
  if (font != nullptr && HasChineseGlyphs(font)) return font;
  if (font != nullptr) DeleteObject(font);
  description.lfCharSet = GB2312_CHARSET;
  return CreateFontIndirectW(&description);
}

// DEFAULT_GUI_FONT at `dpi`, or its Chinese-capable twin; made once per DPI,
// kept for the run. The stock font itself where it has that height and
// Chinese characters (at 96 DPI on a Chinese system); elsewhere its 96-DPI
// description with the height scaled, rounded toward zero.
HFONT DefaultGuiFont(int dpi) {
  static std::vector<std::pair<int, HFONT>> made;
  for (const auto& [madeDpi, font] : made) {
    if (madeDpi == dpi) return font;
  }
  auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW description = DefaultGuiFontAt96();
  // Chinese captions need 12 pixels at 96 DPI (Chinese Windows' own 9-point
  // UI size): at the 11 of a Western system's dialog font, Chinese characters
  // lose strokes (需要 reads as 汽安).
  if (description.lfHeight < 0 && description.lfHeight > kSmallestChineseFontHeight)
    description.lfHeight = kSmallestChineseFontHeight;
  description.lfHeight = ScaleFontSizeForDpi(description.lfHeight, dpi);
  description.lfWidth = ScaleFontSizeForDpi(description.lfWidth, dpi);
  LOGFONTW stockDescription{};
  GetObjectW(stock, sizeof stockDescription, &stockDescription);
  const bool stockFits = stockDescription.lfHeight == description.lfHeight;
  HFONT font = stockFits && HasChineseGlyphs(stock) ? stock
                                                    : CreateChineseFont(stockFits ? stockDescription : description);
  if (font == nullptr) font = stock;
  made.emplace_back(dpi, font);
  return font;
}

// A label's own font at `dpi`: the logical font of the definition, its height
// scaled (rounded toward zero), with the character set, precisions, quality and pitch every label
// font takes.
HFONT CreateDefinedFont(const FontDefinition& definition, int dpi) {
  LOGFONTW description{};
  description.lfHeight = ScaleFontSizeForDpi(definition.height, dpi);
  description.lfWeight = definition.weight;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = PROOF_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH;
  const std::wstring face = GbkToWide(definition.face);
  face.copy(description.lfFaceName, LF_FACESIZE - 1);
  return CreateChineseFont(description);
}

// --- Subclasses --------------------------------------------------------------

// Set by hand rather than with comctl32's helpers, so that comctl32 is not
// loaded with the program (its start-up is the dearest of any library's). The
// procedure a subclass replaced is kept in the control's user data, which
// nothing else uses; setting a procedure sends no message, so it is there
// before the subclass first runs.
void Subclass(HWND control, WNDPROC procedure) {
  SetWindowLongPtrW(control, GWLP_USERDATA,
                    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

LRESULT CallReplaced(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA)), control, message,
                         wParam, lParam);
}

// Group boxes hand their children's notifications to the top-level window.
LRESULT CALLBACK GroupBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return SendMessageW(GetAncestor(box, GA_ROOT), message, wParam, lParam);
    default:
      break;
  }
  return CallReplaced(box, message, wParam, lParam);
}

// A multi-line edit box asks for every key (DLGC_WANTALLKEYS), which would
// keep Tab and Esc from the dialog navigation. Of those keys it keeps Enter.
LRESULT CALLBACK MultilineEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallReplaced(edit, message, wParam, lParam);
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    const bool enter = key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
                       key->wParam == VK_RETURN;
    if (!enter) code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    return code;
  }
  return CallReplaced(edit, message, wParam, lParam);
}

// --- Building ---------------------------------------------------------------

struct KindStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// Indexed by ControlKind; ControlKind::Window is built by BuildWindow.
constexpr KindStyle kKindStyles[] = {
    {nullptr, 0, 0},
    {L"BUTTON", BS_GROUPBOX, WS_EX_CONTROLPARENT},  // Tab and Shift+Tab descend into it
    {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {L"BUTTON", BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, 0},
    {L"BUTTON", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_LEFT | BS_VCENTER, 0},
    {L"STATIC", SS_OWNERDRAW, 0},
};
constexpr DWORD kMultilineEditStyle = ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;

// A single-line edit box must be at least as high as "吴" in its font plus
// the two edges.
int EditBoxHeight(int defined, HFONT font, int dpi) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE text{};
  GetTextExtentPoint32W(dc, L"\u5434", 1, &text);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return std::max<int>(defined, text.cy + 2 * SystemMetricForDpi(SM_CYEDGE, dpi));
}

// A control's place and size at the window's DPI.
RECT ControlRect(const ControlDefinition& control, HFONT font, int dpi) {
  const Place& place = control.place;
  const int left = ScaleForDpi(place.left, dpi), top = ScaleForDpi(place.top, dpi);
  int height = ScaleForDpi(place.height, dpi);
  if (control.kind == ControlKind::EditBox && !control.multiline) height = EditBoxHeight(height, font, dpi);
  return {left, top, left + ScaleForDpi(place.width, dpi), top + height};
}

// The font a control shows at `dpi`; a label's own font is made here and
// belongs to the caller.
HFONT ControlFont(const ControlDefinition& control, int dpi) {
  return control.font.IsDefaultGuiFont() ? DefaultGuiFont(dpi) : CreateDefinedFont(control.font, dpi);
}

SIZE OuterSize(const WindowDefinition& window, int dpi) {
  return {ScaleForDpi(window.size.width, dpi), ScaleForDpi(window.size.height, dpi)};
}

HWND BuildControl(WindowState& state, const ControlDefinition& control, HWND parent) {
  const KindStyle& kind = kKindStyles[static_cast<int>(control.kind)];
  DWORD style = WS_CHILD | WS_VISIBLE | kind.style;
  if (control.kind == ControlKind::EditBox && control.multiline) style = WS_CHILD | WS_VISIBLE | kMultilineEditStyle;
  if (control.tabStop) style |= WS_TABSTOP;
  if (control.startsGroup) style |= WS_GROUP;

  HFONT font = ControlFont(control, state.dpi);
  if (font == nullptr) return nullptr;
  if (!control.font.IsDefaultGuiFont()) state.fonts.push_back(font);
  const RECT rect = ControlRect(control, font, state.dpi);

  const std::wstring caption = GbkToWide(control.caption);
  // The full 32-bit id goes in as the child's HMENU and survives GWLP_ID.
  HWND handle = CreateWindowExW(kind.exStyle, kind.className, caption.c_str(), style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (handle == nullptr) return nullptr;
  state.controls.push_back({&control, handle, font});
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  switch (control.kind) {
    case ControlKind::GroupBox:
      Subclass(handle, GroupBoxProc);
      break;
    case ControlKind::EditBox:
      SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);  // lifts the small default limit
      if (control.multiline) Subclass(handle, MultilineEditProc);
      break;
    case ControlKind::Window:
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::Label:
      break;
  }
  return handle;
}

void RegisterWindowClass();

// Centred on the full screen of the primary monitor, not the work area.
POINT CentredPlace(SIZE outer) {
  return {(GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2};
}

// Lays the built window out again at `dpi`: outer size, every control's place
// and size, and fonts. Label fonts of the former DPI go once no control shows
// them any more. The window's top-left corner goes to `topLeft`.
void ApplyDpi(WindowState& state, int dpi, POINT topLeft) {
  state.dpi = dpi;
  std::vector<HFONT> former;
  former.swap(state.fonts);
  for (BuiltControl& control : state.controls) {
    HFONT font = ControlFont(*control.definition, dpi);
    if (!control.definition->font.IsDefaultGuiFont()) {
      if (font == nullptr) {  // keeps the font it shows rather than none
        font = control.font;
        former.erase(std::remove(former.begin(), former.end(), font), former.end());
      }
      state.fonts.push_back(font);
    }
    if (font == nullptr) font = control.font;
    control.font = font;
    const RECT rect = ControlRect(*control.definition, font, dpi);
    SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(control.handle, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control.handle, nullptr, TRUE);
  }
  for (HFONT font : former) DeleteObject(font);
  const SIZE outer = OuterSize(*state.definition, dpi);
  SetWindowPos(state.handle, nullptr, topLeft.x, topLeft.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds the window hidden with all its controls and runs its created event.
OpenedWindow BuildWindow(const WindowDefinition& window, WindowSet& set) {
  RegisterWindowClass();
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  if (window.minimiseBox) style |= WS_MINIMIZEBOX;
  // Sized for the system DPI first; the monitor it lands on has the last word.
  int dpi = SystemDpi();
  SIZE outer = OuterSize(window, dpi);
  POINT place = CentredPlace(outer);
  const std::wstring title = GbkToWide(window.title);
  CreateParams params{&window, &set};
  HWND handle = CreateWindowExW(0, WindowClassName(), title.c_str(), style, place.x, place.y, outer.cx, outer.cy,
                                nullptr, nullptr, GetModuleHandleW(nullptr), &params);
  const std::string windowFailure = texts::FillIn(texts::kWindowNotBuilt, {window.name});
  if (handle == nullptr) return {nullptr, windowFailure};
  WindowState& state = *StateOf(handle);
  if (const int actual = DpiOfWindow(handle); actual != dpi) {
    dpi = actual;
    outer = OuterSize(window, dpi);
    place = CentredPlace(outer);
    SetWindowPos(handle, nullptr, place.x, place.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  state.dpi = dpi;

  for (const ControlDefinition& control : window.controls) {
    HWND parent = control.parentId == window.id ? handle : FindBuiltById(state, control.parentId);
    if (parent == nullptr || BuildControl(state, control, parent) == nullptr) {
      DestroyWindow(handle);
      return {nullptr, windowFailure + texts::FillIn(texts::kControlNotBuilt, {control.name})};
    }
  }

  RECT built{};
  GetWindowRect(handle, &built);
  outer = OuterSize(window, state.dpi);
  if (built.right - built.left != outer.cx || built.bottom - built.top != outer.cy) {
    SetWindowPos(handle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  state.lastFocus = GetNextDlgTabItem(handle, nullptr, FALSE);
  state.built = true;
  WindowSetAccess::Run(window.created, state);
  return {IsWindow(handle) ? handle : nullptr, {}};
}

// --- The window procedure ----------------------------------------------------

void OnCommand(WindowState& state, WPARAM wParam, LPARAM lParam) {
  if (EventsStopped()) return;
  const BuiltControl* control = FindBuilt(state, reinterpret_cast<HWND>(lParam));
  if (control != nullptr && control->definition->clicked != ActionId::None) {
    const std::uint32_t fullId = static_cast<std::uint32_t>(GetWindowLongPtrW(control->handle, GWLP_ID));
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == LOWORD(control->definition->id) &&
        fullId == control->definition->id) {
      WindowSetAccess::Run(control->definition->clicked, state);
    }
    return;
  }
  // Esc, turned by the dialog navigation into IDCANCEL from no control (or,
  // on systems whose GetDlgItem matches the low word, from the outer group
  // box, which has no action): close, as the close box does.
  if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0) PostMessageW(state.handle, WM_CLOSE, 0, 0);
}

bool DrawLabel(const WindowState& state, const DRAWITEMSTRUCT& item) {
  const BuiltControl* control = FindBuilt(state, item.hwndItem);
  if (control == nullptr || control->definition->kind != ControlKind::Label) return false;
  const ControlDefinition& label = *control->definition;
  RECT area = item.rcItem;
  FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
  // The caption as the control holds it, so what is drawn is what a reader
  // gets, read as every control text is read.
  const std::wstring text = ReadControlText(item.hwndItem);
  HGDIOBJ oldFont = SelectObject(item.hDC, control->font);
  const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(item.hDC, ToColorRef(label.textColour));
  const UINT format = label.layout == TextLayout::OneLine
                          ? DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX
                          : DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &area, format);
  SetTextColor(item.hDC, oldColour);
  SetBkMode(item.hDC, oldMode);
  SelectObject(item.hDC, oldFont);
  return true;
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto& params = *static_cast<const CreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    auto* state = new WindowState;
    state->definition = params.definition;
    state->set = params.set;
    state->handle = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    WindowSetAccess::Added(*state->set, state);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  WindowState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);

  switch (message) {
    case WM_COMMAND:
      OnCommand(*state, wParam, lParam);
      return 0;
    case WM_DRAWITEM:
      if (DrawLabel(*state, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Group boxes and radio buttons: their text colour on the default background.
      const BuiltControl* control = FindBuilt(*state, reinterpret_cast<HWND>(lParam));
      if (control == nullptr || control->definition->kind == ControlKind::EditBox) break;
      auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, ToColorRef(control->definition->textColour));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_GETDPISCALEDSIZE: {
      // The outer size at the coming DPI is the definition's, not the
      // system's linear guess.
      *reinterpret_cast<SIZE*>(lParam) = OuterSize(*state->definition, static_cast<int>(wParam));
      return TRUE;
    }
    case WM_DPICHANGED: {
      // The system suggests where the window goes; its size is ours.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ApplyDpi(*state, HIWORD(wParam), POINT{suggested->left, suggested->top});
      return 0;
    }
    case WM_ACTIVATE:
      // Keep the focused control across deactivation, as a dialog does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) state->lastFocus = focus;
      } else if (HIWORD(wParam) == 0 && state->lastFocus != nullptr && IsWindow(state->lastFocus)) {
        SetFocus(state->lastFocus);
        return 0;
      }
      break;
    case WM_DESTROY:
      // The will-be-destroyed event, while the platform window still exists.
      if (state->built && !EventsStopped()) WindowSetAccess::Run(state->definition->destroying, *state);
      return 0;
    case WM_NCDESTROY: {
      for (HFONT font : state->fonts) DeleteObject(font);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      WindowSetAccess::Removed(*state->set, state);
      delete state;
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// No exception leaves a callback. A failed allocation never throws (the
// platform reports it with its size); anything else ends in the fatal error.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleMessage(window, message, wParam, lParam);
  } catch (...) {
    ReportFatalError({}, 0);
  }
}

void RegisterWindowClass() {
  static const bool registered = [] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClassName();
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

HWND WindowView::Handle() const { return state_->handle; }
const WindowDefinition& WindowView::Definition() const { return *state_->definition; }
HWND WindowView::Control(std::uint32_t controlId) const { return FindBuiltById(*state_, controlId); }

WindowSet::WindowSet(EventHandler handler) : handler_(handler) {
  OnFatalTeardown(Teardown::Windows, [](void* set) { static_cast<WindowSet*>(set)->DestroyAll(); }, this);
}

WindowSet::~WindowSet() { OnFatalTeardown(Teardown::Windows, nullptr, nullptr); }

OpenedWindow WindowSet::Open(const WindowDefinition& window) {
  OpenedWindow opened = BuildWindow(window, *this);
  if (opened.handle != nullptr) {
    ShowWindow(opened.handle, SW_SHOWNORMAL);
    UpdateWindow(opened.handle);
  }
  return opened;
}

HWND WindowSet::Find(const WindowDefinition& window) const {
  for (const WindowState* state : windows_) {
    if (state->definition == &window) return state->handle;
  }
  return nullptr;
}

bool WindowSet::Contains(HWND window) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [window](const WindowState* state) { return state->handle == window; });
}

void WindowSet::DestroyAll() {
  while (!windows_.empty()) {
    HWND handle = windows_.back()->handle;
    if (!DestroyWindow(handle)) break;  // not ours to destroy from here; the exit takes it
  }
}

}  // namespace vantrelle

// MainWindow and PromoWindow, control by control. The names, titles and
// captions are the program's texts (texts.txt beside this file, generated
// into generated/program_texts.h as GBK bytes).
#include "window_definitions.h"

#include "generated/program_texts.h"

namespace vantrelle {

using namespace std::string_view_literals;

namespace {

// kBlack is the text colour that every maker except Label fixes; Label takes its colour as a
// parameter, so only labels can be coloured.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kPromoPurple{88, 48, 224};
constexpr Rgb kBlue{0, 0, 255};

// Value-initialised, so the face is empty (IsDefaultGuiFont() is true) and the height and weight
// are 0; any control given this font gets the system's DEFAULT_GUI_FONT.
constexpr FontDefinition kDefaultGuiFont{};
// A negative height asks for a character height of 19 pixels, not the cell height. Weight 700 is
// the Windows bold weight. Both fonts are used only by the PromoWindow labels.
constexpr FontDefinition kSongTiBold19{texts::kSongTi, -19, 700};
constexpr FontDefinition kSongTiBold16{texts::kSongTi, -16, 700};

// One maker per kind, so each row below says only what is its own.
constexpr ControlDefinition GroupBox(std::string_view name, std::uint32_t id, std::uint32_t parent,
                                     Place place, std::string_view caption) {
  // The braces fill ControlDefinition's fields in declaration order, so adding or reordering a
  // field there means changing every maker. A group box takes no tab stop, no action and style 0.
  return {ControlKind::GroupBox, name, id, parent, place, caption, false, false, false,
          kBlack, kDefaultGuiFont, TextLayout::OneLine, ActionId::None, 0};
}

constexpr ControlDefinition EditBox(std::string_view name, std::uint32_t id, std::uint32_t parent,
                                    Place place, std::string_view text) {
  // Edit boxes are tab stops and single-line here; only MultilineEditBox changes that.
  return {ControlKind::EditBox, name, id, parent, place, text, true, false, false,
          kBlack, kDefaultGuiFont, TextLayout::OneLine, ActionId::None, 0};
}

constexpr ControlDefinition MultilineEditBox(std::string_view name, std::uint32_t id, std::uint32_t parent,
                                             Place place, std::string_view text) {
  // Built from EditBox and then changed in one flag, so the two kinds of edit box cannot drift
  // apart in their other fields.
  ControlDefinition box = EditBox(name, id, parent, place, text);
  box.multiline = true;
  return box;
}

constexpr ControlDefinition Button(std::string_view name, std::uint32_t id, std::uint32_t parent,
                                   Place place, std::string_view caption, ActionId clicked) {
  // Button is the only maker that sets `clicked`, so push buttons are the only controls whose
  // event names an action.
  return {ControlKind::Button, name, id, parent, place, caption, true, false, false,
          kBlack, kDefaultGuiFont, TextLayout::OneLine, clicked, 0};
}

// A radio button that selects nickname style `style` (1-20).
constexpr ControlDefinition RadioButton(std::string_view name, std::uint32_t id, std::uint32_t parent,
                                        Place place, std::string_view caption, std::uint8_t style) {
  // A radio button runs no action of its own; its choice is carried in `style`, the last field,
  // which FindStyleButton looks up.
  return {ControlKind::RadioButton, name, id, parent, place, caption, true, false, false,
          kBlack, kDefaultGuiFont, TextLayout::OneLine, ActionId::None, style};
}

constexpr ControlDefinition FirstRadioButton(std::string_view name, std::uint32_t id, std::uint32_t parent,
                                             Place place, std::string_view caption, std::uint8_t style) {
  // Sets the WS_GROUP start. In kMainControls only RadioButton4 uses it, so all 20 radio buttons
  // under GroupBox16 form one group.
  ControlDefinition button = RadioButton(name, id, parent, place, caption, style);
  button.startsGroup = true;
  return button;
}

// Font and layout default to the plain one-line GUI font. Only PromoLabel2 asks for
// ParagraphsTopLeft.
constexpr ControlDefinition Label(std::string_view name, std::uint32_t id, std::uint32_t parent, Place place,
                                  std::string_view caption, Rgb colour,
                                  FontDefinition font = kDefaultGuiFont,
                                  TextLayout layout = TextLayout::OneLine) {
  return {ControlKind::Label, name, id, parent, place, caption, false, false, false,
          colour, font, layout, ActionId::None, 0};
}

// Each row names its parent, and parents come before their children; this order is also the tab
// order. A place is relative to its parent's client area: EditBox2 at {8, 16} sits inside
// GroupBox15, which is itself at {8, 16} inside BeautifyGroup. The radio rows follow the screen
// layout, not the style numbers: RadioButton10 selects style 7 and RadioButton9 selects style 6.
// Each style from 1 to 20 appears exactly once.
constexpr ControlDefinition kMainControls[] = {
    GroupBox(texts::kBeautifyGroupName, id::BeautifyGroup, id::MainWindow, {8, 0, 504, 464}, texts::kBeautifyGroupCaption),
    GroupBox(texts::kGroupBox15Name, id::GroupBox15, id::BeautifyGroup, {8, 16, 488, 208}, texts::kGroupBox15Caption),
    MultilineEditBox(texts::kEditBox2Name, id::EditBox2, id::GroupBox15, {8, 16, 472, 144}, texts::kEditBox2Caption),
    Button(texts::kButton13Name, id::Button13, id::GroupBox15, {16, 168, 88, 32}, texts::kButton13Caption, ActionId::ToTraditionalClicked),
    Button(texts::kButton12Name, id::Button12, id::GroupBox15, {136, 168, 88, 32}, texts::kButton12Caption, ActionId::ToMartianClicked),
    Button(texts::kButton11Name, id::Button11, id::GroupBox15, {264, 168, 88, 32}, texts::kButton11Caption, ActionId::ClearClicked),
    Button(texts::kButton10Name, id::Button10, id::GroupBox15, {384, 168, 88, 32}, texts::kButton10Caption, ActionId::CopyContentClicked),
    GroupBox(texts::kGroupBox14Name, id::GroupBox14, id::BeautifyGroup, {8, 224, 488, 232}, texts::kGroupBox14Caption),
    Label(texts::kLabel3Name, id::Label3, id::GroupBox14, {8, 24, 72, 24}, texts::kLabel3Caption, kBlack),
    EditBox(texts::kEditBox3Name, id::EditBox3, id::GroupBox14, {72, 24, 128, 24}, ""sv),
    Button(texts::kButton14Name, id::Button14, id::GroupBox14, {216, 24, 80, 24}, texts::kButton14Caption, ActionId::BeautifyClicked),
    Label(texts::kLabel5Name, id::Label5, id::GroupBox14, {312, 24, 128, 24}, texts::kLabel5Caption, kRed),
    GroupBox(texts::kGroupBox16Name, id::GroupBox16, id::GroupBox14, {8, 56, 472, 128}, texts::kGroupBox16Caption),
    FirstRadioButton(texts::kRadioButton4Name, id::RadioButton4, id::GroupBox16, {8, 24, 80, 16}, texts::kRadioButton4Caption, 1),
    RadioButton(texts::kRadioButton5Name, id::RadioButton5, id::GroupBox16, {96, 24, 80, 16}, texts::kRadioButton5Caption, 2),
    RadioButton(texts::kRadioButton6Name, id::RadioButton6, id::GroupBox16, {184, 24, 96, 16}, texts::kRadioButton6Caption, 3),
    RadioButton(texts::kRadioButton7Name, id::RadioButton7, id::GroupBox16, {280, 24, 96, 16}, texts::kRadioButton7Caption, 4),
    RadioButton(texts::kRadioButton8Name, id::RadioButton8, id::GroupBox16, {384, 24, 80, 16}, texts::kRadioButton8Caption, 5),
    RadioButton(texts::kRadioButton10Name, id::RadioButton10, id::GroupBox16, {8, 48, 88, 16}, texts::kRadioButton10Caption, 7),
    RadioButton(texts::kRadioButton11Name, id::RadioButton11, id::GroupBox16, {96, 48, 88, 16}, texts::kRadioButton11Caption, 8),
    RadioButton(texts::kRadioButton9Name, id::RadioButton9, id::GroupBox16, {184, 48, 96, 16}, texts::kRadioButton9Caption, 6),
    RadioButton(texts::kRadioButton14Name, id::RadioButton14, id::GroupBox16, {280, 48, 96, 16}, texts::kRadioButton14Caption, 11),
    RadioButton(texts::kRadioButton15Name, id::RadioButton15, id::GroupBox16, {384, 48, 80, 16}, texts::kRadioButton15Caption, 12),
    RadioButton(texts::kRadioButton12Name, id::RadioButton12, id::GroupBox16, {8, 72, 96, 16}, texts::kRadioButton12Caption, 9),
    RadioButton(texts::kRadioButton13Name, id::RadioButton13, id::GroupBox16, {96, 72, 80, 16}, texts::kRadioButton13Caption, 10),
    RadioButton(texts::kRadioButton16Name, id::RadioButton16, id::GroupBox16, {184, 72, 96, 16}, texts::kRadioButton16Caption, 13),
    RadioButton(texts::kRadioButton17Name, id::RadioButton17, id::GroupBox16, {280, 72, 104, 16}, texts::kRadioButton17Caption, 14),
    RadioButton(texts::kRadioButton18Name, id::RadioButton18, id::GroupBox16, {384, 72, 80, 16}, texts::kRadioButton18Caption, 15),
    RadioButton(texts::kRadioButton19Name, id::RadioButton19, id::GroupBox16, {8, 96, 96, 16}, texts::kRadioButton19Caption, 16),
    RadioButton(texts::kRadioButton20Name, id::RadioButton20, id::GroupBox16, {96, 96, 96, 16}, texts::kRadioButton20Caption, 17),
    RadioButton(texts::kRadioButton21Name, id::RadioButton21, id::GroupBox16, {184, 96, 96, 16}, texts::kRadioButton21Caption, 18),
    RadioButton(texts::kRadioButton22Name, id::RadioButton22, id::GroupBox16, {280, 96, 96, 16}, texts::kRadioButton22Caption, 19),
    RadioButton(texts::kRadioButton23Name, id::RadioButton23, id::GroupBox16, {384, 96, 80, 16}, texts::kRadioButton23Caption, 20),
    Label(texts::kLabel6Name, id::Label6, id::GroupBox14, {8, 200, 56, 24}, texts::kLabel6Caption, kBlack),
    EditBox(texts::kEditBox4Name, id::EditBox4, id::GroupBox14, {72, 200, 160, 24}, ""sv),
    Button(texts::kButton15Name, id::Button15, id::GroupBox14, {240, 200, 96, 24}, texts::kButton15Caption, ActionId::CopyResultClicked),
    Button(texts::kButton1Name, id::Button1, id::GroupBox14, {344, 200, 136, 24}, texts::kButton1Caption, ActionId::PromoClicked),
};

// All three labels sit directly on PromoWindow. Their table order (3, 2, 1) differs from their
// screen order, where the heading, PromoLabel1, is at the top.
constexpr ControlDefinition kPromoControls[] = {
    Label(texts::kPromoLabel3Name, id::PromoLabel3, id::PromoWindow, {96, 48, 184, 32}, texts::kPromoLabel3Caption,
          kPromoPurple, kSongTiBold16),
    Label(texts::kPromoLabel2Name, id::PromoLabel2, id::PromoWindow, {8, 88, 360, 184}, texts::kPromoLabel2Caption,
          kBlue, kSongTiBold16, TextLayout::ParagraphsTopLeft),
    Label(texts::kPromoLabel1Name, id::PromoLabel1, id::PromoWindow, {128, 8, 128, 40}, texts::kPromoLabel1Caption,
          kRed, kSongTiBold19),
};

}  // namespace

// {519, 496} is the outer size, frame and title bar included, so the 504×464 BeautifyGroup fits
// within its client area. The array converts implicitly to the span of controls.
const WindowDefinition MainWindow{
    id::MainWindow,
    texts::kMainWindowName,
    texts::kMainWindowTitle,
    {519, 496},
    true,
    ActionId::MainWindowCreated,
    ActionId::MainWindowDestroying,
    kMainControls,
};

// PromoWindow has no minimise box and runs no action when it is created or destroyed, since both
// are ActionId::None.
const WindowDefinition PromoWindow{
    id::PromoWindow,
    texts::kPromoWindowName,
    texts::kPromoWindowTitle,
    {372, 303},
    false,
    ActionId::None,
    ActionId::None,
    kPromoControls,
};

// This is a linear scan that returns the first radio button whose style matches. A style of 0 or
// above 20 matches none in these tables, because each radio button holds 1–20. The style is
// compared as size_t against a uint8_t, so values above 255 can never match. For PromoWindow,
// which has no radio buttons, the result is always nullptr.
const ControlDefinition* FindStyleButton(const WindowDefinition& window, std::size_t style) {
  for (const ControlDefinition& control : window.controls) {
    if (control.kind == ControlKind::RadioButton && control.style == style) return &control;
  }
  return nullptr;
}

// This is a linear scan over the controls only, so passing the window's own id (for example
// id::MainWindow) gives nullptr. The full 32-bit id is compared, not its low word.
const ControlDefinition* FindControlDefinition(const WindowDefinition& window, std::uint32_t controlId) {
  for (const ControlDefinition& control : window.controls) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

}  // namespace vantrelle

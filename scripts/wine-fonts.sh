# Sourced by the scripts that prepare a Wine prefix for the program
# (scripts/run.sh and the end-to-end rig):
#   prepare_wine_fonts <wine-loader>      with WINEPREFIX set
#
# At the 11-12 px of the dialog font, the outlines of WenQuanYi Zen Hei (the
# CJK face Wine falls back to) drop strokes: 需要 reads as 汽安. Its bitmap
# twin, WenQuanYi Zen Hei Sharp (same package, fonts-wqy-zenhei), stays
# legible, so the faces Windows programs ask for at small sizes are mapped to
# it: the dialog faces, what they resolve to (Tahoma; SimSun under code page
# 936) and the Song faces. Larger sizes use the same face's outlines.
# Caption buttons need Marlett, which Wine does not find in fonts-wine by
# itself: a copy goes into the prefix's Fonts folder.
# Only the prefix changes; the program asks for the system's fonts as always.
prepare_wine_fonts() {
  local wine=${1:?wine loader} reg
  reg=$(mktemp --suffix=.reg) || return 1
  {
    printf '\xff\xfe'
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n'
      printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
      local face
      for face in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma SimSun NSimSun 宋体 新宋体; do
        printf '"%s"="WenQuanYi Zen Hei Sharp"\r\n' "$face"
      done
    } | iconv -f UTF-8 -t UTF-16LE
  } > "$reg"
  "$wine" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
  local status=$?
  rm -f "$reg"
  [ "$status" -eq 0 ] || return 1
  local marlett=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f "$marlett" ] && [ ! -e "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp "$marlett" "$fonts/"
  fi
}

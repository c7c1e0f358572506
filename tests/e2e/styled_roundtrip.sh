#!/usr/bin/env bash
# End to end under a real X server: styled text typed into the editor survives saving
# and reopening. In a small document the user goes into the second note's editor, types
# plain words, a word between Ctrl+B and Ctrl+B, and more plain words, and saves with
# Ctrl+S: the note is then written as RTF with only that word bold. Reopened, the note
# copies (Ctrl+A, Ctrl+C) to the clipboard as RTF with the same bold word, and leaving
# without changes keeps it in the file.
# Usage: styled_roundtrip.sh <program> [folder for screenshots]
# Skips (77) where Xvfb, trayer, xdotool, xclip or perl is missing.
set -u
app="$1"
shots="${2:-}"
source "$(dirname "$0")/x_session.sh"
require Xvfb trayer xdotool xclip perl timeout
fail() {
  echo "FAIL: $*"
  echo "--- document file:"
  cat -v "$work/doc.tyx"
  echo "--- program output:"
  cat "$work/app.log"
  exit 1
}

# The note's text with bold runs marked <b>...</b>: reads RTF on standard input and
# follows \b, \b0, \plain and groups; font and colour tables are left out.
rtf_marked() {
  perl -e '
    local $/; my $s = <STDIN>;
    my ($bold, $skip, $first, $out, $open) = (0, 0, 0, "", 0);
    my @stack;
    my $emit = sub {
      my ($text) = @_;
      return if $skip;
      if ($bold && !$open) { $out .= "<b>"; $open = 1 }
      if (!$bold && $open) { $out .= "</b>"; $open = 0 }
      $out .= $text;
    };
    while (length $s) {
      if ($s =~ s/^\{//) { push @stack, [$bold, $skip]; $first = 1; next }
      if ($s =~ s/^\}//) { ($bold, $skip) = @{pop(@stack) // [0, 0]}; $first = 0; next }
      if ($s =~ s/^\\\*//) { $skip = 1; $first = 0; next }
      if ($s =~ s/^\\\x27([0-9a-fA-F]{2})//) { $emit->(chr hex $1); $first = 0; next }
      if ($s =~ s/^\\([a-z]+)(-?\d+)? ?//) {
        my ($word, $arg) = ($1, $2);
        if ($first && $word =~ /^(fonttbl|colortbl|stylesheet|info|pict|header|footer)$/) {
          $skip = 1;
        } elsif ($word eq "b") {
          $bold = !(defined $arg && $arg == 0);
        } elsif ($word eq "plain") {
          $bold = 0;
        } elsif ($word eq "par" || $word eq "line") {
          $emit->("\n");
        } elsif ($word eq "tab") {
          $emit->("\t");
        }
        $first = 0;
        next;
      }
      if ($s =~ s/^\\([\r\n])//) { $emit->("\n"); $first = 0; next }
      if ($s =~ s/^\\(.)//s) { $emit->($1); $first = 0; next }
      if ($s =~ s/^[\r\n]+//) { next }
      $s =~ s/^(.)//s;
      $emit->($1);
      $first = 0;
    }
    $out .= "</b>" if $open;
    $out =~ s/\s+$//;
    print $out;
  '
}

# The text of the note record (without its header line) that contains $1.
note_record() {
  perl -e '
    local $/; my $s = <STDIN>;
    for my $record (split /~end~\r?\n/, $s) {
      next unless index($record, $ARGV[0]) >= 0;
      $record =~ s/^[^\n]*\n//;
      print $record;
      last;
    }
  ' "$1" <"$work/doc.tyx"
}

start_x_with_tray

# One category, two plain notes; the second gets the styled text.
printf '0 0\r\nCatCount=1\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\nLabelCount=0\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant the tulips~end~\r\n0 0 \r\nWater the ferns~end~\r\n' \
  >"$work/doc.tyx"
printf 'SaveOnExit=1\r\nKeepOldCopy=0\r\nAutoSave=0\r\nTop=40\r\nLeft=40\r\nWidth=1000\r\nHeight=640\r\n' \
  >"$work/JB2e.cfg"

clip() { timeout 5 xclip -o -selection clipboard "$@" 2>/dev/null; }

plain_words="Water the ferns then spread compost before noon"
marked_words="Water the ferns then spread <b>compost</b> before noon"

# ---- first run: type styled text and save with Ctrl+S
start_app
# The grid has the focus on row 1; Down goes to the second note, Enter into its editor.
# The keys reach the program in order, so nothing waits between them.
xdotool key Down Return ctrl+End
xdotool type --delay 40 " then spread "
xdotool key ctrl+b
xdotool type --delay 40 "compost"
xdotool key ctrl+b
xdotool type --delay 40 " before noon"
xdotool key ctrl+s
wait_for 'note_record ferns | grep -q "compost"' "Ctrl+S did not write the typed words"
note=$(note_record ferns)
case "$note" in
  "{\\rtf"*) ;;
  *) fail "the styled note was not saved as RTF: [$note]" ;;
esac
got=$(printf '%s' "$note" | rtf_marked)
[ "$got" = "$marked_words" ] ||
  fail "the saved note reads [$got], expected [$marked_words]; its RTF: [$note]"
[ "$(note_record tulips)" = "Plant the tulips" ] ||
  fail "the untouched first note changed: [$(note_record tulips)]"
echo "ok: Ctrl+S saved the note as RTF with only the Ctrl+B word bold"
exit_app

# ---- second run: the note is shown styled, and copies as RTF
start_app
xdotool key Home Down Return
[ -n "$shots" ] && screenshot "$shots/styled-note.png" "$win"
xdotool key ctrl+a ctrl+c
wait_for 'clip -t TARGETS | grep -qx "text/rtf"' \
  "the clipboard does not offer text/rtf after Ctrl+A, Ctrl+C"
clip -t TARGETS | grep -qx "Rich Text Format" ||
  fail "the clipboard does not offer Rich Text Format: [$(clip -t TARGETS | tr '\n' ' ')]"
copied=$(clip -t text/rtf)
case "$copied" in
  "{\\rtf"*) ;;
  *) fail "the clipboard's text/rtf is not RTF: [$copied]" ;;
esac
got=$(printf '%s' "$copied" | rtf_marked)
[ "$got" = "$marked_words" ] ||
  fail "the reopened note copies as [$got], expected [$marked_words]; the RTF: [$copied]"
got=$(printf '%s' "$(clip -t "Rich Text Format")" | rtf_marked)
[ "$got" = "$marked_words" ] || fail "the clipboard's Rich Text Format reads [$got]"
plain=$(clip)
[ "$plain" = "$plain_words" ] ||
  fail "the clipboard's plain text is [$plain], expected [$plain_words]"
echo "ok: the reopened note copies as RTF with the bold word, and as plain text"

# Leaving without changes keeps the styling in the file.
exit_app
got=$(note_record ferns | rtf_marked)
[ "$got" = "$marked_words" ] || fail "after the second run the note reads [$got]"
echo "ok: the styling stays after leaving the reopened document"
echo "1 passed, 0 failed"

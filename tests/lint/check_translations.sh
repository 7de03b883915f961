#!/usr/bin/env bash
# Fails when a text of the screens is not marked for translation, or when a translation file is
# not up to date with the sources or has an unfinished entry.
#   check_translations.sh SOURCE_DIR LUPDATE
#
# 1. lupdate reads the client's sources (src/app, src/core) into a copy of each committed .ts file;
#    the copy must equal the file (no text added, changed or gone), and the file must have every
#    entry finished.
# 2. Texts lupdate cannot see, because nothing marks them, are found by two rules that have no
#    false alarm on our sources (the program's own errors and logs are English; French appears only
#    in texts for the screens):
#    - QML: a string literal with two letters or more bound to a property that shows text (text,
#      title, label, hint, placeholderText, trueLabel, falseLabel, ToolTip.text, Accessible.name,
#      Accessible.description), and any literal with a French accented letter, outside qsTr();
#      the product's name, "Orvanto+", is the one text that is the same in every language.
#    - C++: a string literal with a French accented letter or a French function word (le, la,
#      les, des, du, une, est, pas, vous, votre, veuillez), outside tr(), translate(),
#      QT_TR_NOOP() and QT_TRANSLATE_NOOP(). English texts shown on the screens (the sign-in's
#      English messages) are beyond this rule: mark them when written.
#    Comments are skipped; a binding spread over several lines is checked on its first line only.
set -euo pipefail
source_dir="$1"
lupdate="$2"
cd "$source_dir"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

for ts in translations/*.ts; do
    cp "$ts" "$work/current.ts"
    "$lupdate" -silent -no-obsolete -locations none -extensions cpp,h,qml src/app src/core \
        -ts "$work/current.ts" >"$work/lupdate.log" 2>&1 || { cat "$work/lupdate.log"; exit 1; }
    if ! diff -u "$ts" "$work/current.ts" >"$work/diff"; then
        echo "$ts is not up to date with the sources (build the target orvanto_app_lib_lupdate," \
             "then translate what it adds):"
        cat "$work/diff"
        status=1
    fi
    if grep -nE 'type="(unfinished|vanished|obsolete)"|<translation></translation>' "$ts"; then
        echo "$ts has unfinished entries (above)"
        status=1
    fi
done

# QML and C++ files, one literal-finding pass each; prints file:line: text for each unmarked one.
find src/app src/core -name '*.qml' -o -name '*.cpp' -o -name '*.h' | sort |
    xargs perl -CSD -Mutf8 -e '
    my $letters = qr/[A-Za-zÀ-ÿŒœ]{2,}/;
    my $accented = qr/[àâæçéèêëîïôœùûüÿÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ]/;
    my $frenchWord = qr/\b(?:le|la|les|des|du|une|est|pas|vous|votre|veuillez)\b/i;
    my $shown = qr/(?:^|[\s{,;])(?:ToolTip\.text|Accessible\.name|Accessible\.description|text|title|label|hint|placeholderText|trueLabel|falseLabel)\s*:\s*(.*)/;
    my $found = 0;
    for my $file (@ARGV) {
        open(my $in, "<", $file) or die "$file: $!";
        local $/; my $text = <$in>; close $in;
        my $qml = $file =~ /\.qml$/;
        # Comments out, translated literals out; newlines kept so that line numbers hold.
        $text =~ s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
        $text =~ s{^((?:[^"\n]|"(?:[^"\\\n]|\\.)*")*?)//[^\n]*}{$1}gm;
        my $marked = $qml ? qr/\b(?:qsTr|qsTranslate|QT_TR_NOOP|QT_TRANSLATE_NOOP)/
                          : qr/\b(?:tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)/;
        $text =~ s{$marked\s*\(\s*(?:"(?:[^"\\]|\\.)*"\s*,\s*)?"(?:[^"\\]|\\.)*"}{ my $c = $&; $c =~ tr/\n//cd; "MARKED(" . $c }gse;
        my $n = 0;
        for my $line (split /\n/, $text, -1) {
            $n++;
            my @literals = $line =~ /"((?:[^"\\]|\\.)*)"/g;
            my $bad = 0;
            if ($qml) {
                $bad = 1 if grep { /$accented/ } @literals;
                if (!$bad && $line =~ $shown) {
                    my @bound = $1 =~ /"((?:[^"\\]|\\.)*)"/g;
                    $bad = 1 if grep { /$letters/ && $_ ne "Orvanto+" } @bound;
                }
            } else {
                $bad = 1 if grep { /$accented/ || /$frenchWord/ } @literals;
            }
            if ($bad) { (my $shownLine = $line) =~ s/^\s+//; print "$file:$n: $shownLine\n"; $found = 1; }
        }
    }
    exit $found;
    ' || { echo "Texts above are shown on screen but not marked for translation" \
                "(qsTr in QML, tr/QCoreApplication::translate in C++)"; status=1; }

exit $status

# Turns a Qt command-line parser's --help text into the body of a manual page (roff).
# Variables: name, the program's name; mode = "page" (SYNOPSIS, DESCRIPTION, OPTIONS, ARGUMENTS of the whole program) or
# "command" (one subsection of a COMMANDS section, without the options named in skip, a list
# like "|--help|--ca-file|").
# Indented lines (a list, an example, a JSON form) are kept as they are; other lines are filled.

function escape(text,    out, i, c, prev, inOption) {
    gsub(/\\/, "\\e", text)
    out = ""
    prev = " "
    inOption = 0
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (index(" ([,|\"'=", c) > 0)
            inOption = 0
        if (c == "-" && (inOption || index(" ([,|\"'=", prev) > 0)) {
            out = out "\\-"
            inOption = 1
        } else {
            out = out c
        }
        prev = c
    }
    if (out ~ /^[.']/)
        out = "\\&" out
    return out
}

function flush(    i, keep, kept) {
    if (count == 0)
        return
    if (paragraphs++ > 0)
        print ".PP"
    kept = 0
    for (i = 1; i <= count; i++) {
        keep = lines[i] ~ /^[ {}]/
        if (keep && !kept)
            print ".nf"
        if (!keep && kept)
            print ".fi"
        kept = keep
        print escape(keep ? lines[i] : trim(lines[i]))
    }
    if (kept)
        print ".fi"
    count = 0
}

function trim(text) {
    sub(/^ +/, "", text)
    sub(/ +$/, "", text)
    return text
}

# An entry of the options or arguments list: its name, then two spaces or more, then its text.
function entry(line,    name, text, position, long, parts) {
    line = trim(line)
    position = match(line, /  +/)
    if (position > 0) {
        name = substr(line, 1, position - 1)
        text = trim(substr(line, position))
    } else {
        name = line
        text = ""
    }
    if (mode == "command") {
        split(name, parts, /[ ,]+/)
        for (i in parts)
            if (parts[i] ~ /^--/ && index(skip, "|" parts[i] "|") > 0)
                return 0
    }
    if (section == "arguments" && mode == "command") {
        pendingName = ""
        pendingText = text
    } else {
        pendingName = name
        pendingText = text
    }
    return 1
}

function flushEntry() {
    if (pendingText == "" && pendingName == "")
        return
    if (pendingName != "") {
        print ".TP"
        print "\\fB" escape(pendingName) "\\fR"
    } else {
        print ".PP"
    }
    print escape(pendingText)
    pendingName = ""
    pendingText = ""
}

NR == 1 {
    usage = $0
    sub(/^Usage: /, "", usage)
    rest = usage
    sub(/^[^ ]* /, "", rest)
    if (mode == "command") {
        sub(/^\[options\] /, "", rest)
        print ".SS \"" escape(rest) "\""
    } else {
        print ".SH SYNOPSIS"
        print ".B " escape(name)
        print escape(rest)
        print ".SH DESCRIPTION"
    }
    section = "description"
    next
}

section == "description" && $0 == "Options:" {
    flush()
    section = "options"
    if (mode != "command")
        print ".SH OPTIONS"
    next
}

section == "description" {
    if ($0 == "") {
        flush()
    } else {
        lines[++count] = $0
    }
    next
}

$0 == "Arguments:" {
    flushEntry()
    section = "arguments"
    if (mode != "command")
        print ".SH ARGUMENTS"
    next
}

$0 == "" { next }

# A continuation of the entry above: indented further than an entry's name.
/^   / {
    if (keepEntry)
        pendingText = pendingText " " trim($0)
    next
}

{
    flushEntry()
    keepEntry = entry($0)
}

END {
    flush()
    flushEntry()
}

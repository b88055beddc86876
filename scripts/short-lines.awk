# Fits the routine lines of a build and of ctest into 80 columns, and lets
# everything else through as it is: compiler messages, failed tests and
# their output, and the summary stay whole.
function fit(text) {
    return length(text) <= 80 ? text : substr(text, 1, 79) "…"
}

# "[ 12%] Building CXX object tests/CMakeFiles/unit_tests.dir/game/x.cpp.o"
/^\[ *[0-9]+%\] Building CXX object / {
    source = $0
    sub(/^\[ *[0-9]+%\] Building CXX object /, "", source)
    sub(/CMakeFiles\/[^\/]+\.dir\//, "", source)
    sub(/\.o$/, "", source)
    print fit(substr($0, 1, index($0, "]")) " Building " source)
    fflush()
    next
}

# "      Start 12: Name": the result line follows.
/^ +Start +[0-9]+: / { next }

# " 12/530 Test  #12: Name ......   Passed    0.07 sec"
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$/ {
    count = $1
    seconds = $(NF - 1)
    name = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
    sub(/ \.* +Passed +[0-9.]+ sec$/, "", name)
    print fit(sprintf("%7s ok %6.2fs  %s", count, seconds, name))
    fflush()
    next
}

{ print; fflush() }

#!/bin/bash
# Guards against a build that keeps the object of a file's old content after a configure
# changed what a patch does to the file. The copies of a patched module are refreshed at each
# configure; a file that a patch no longer changes came back with the module's own old time,
# older than the object built from its patched content, so ninja kept that object and a
# revert or a bisect in an existing build folder tested the old code. Each step below edits
# the patch, configures again and checks every file of the module against the object its
# last content was built into: a file whose content in the copy changed must be newer than
# that object, and one whose content did not must not be.
#
# Usage: patch-timestamps.sh CMAKE PATCH_MODULE_FILE PROJECT_DIR
set -u
cmake=$1
function_file=$2
project=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
module="$work/modules/test_module"
build="$work/build"
copy="$build/patched-juce/test_module"
objects="$work/objects"
mkdir -p "$module/native" "$objects"
failures=0

# The module as the framework ships it: three files with their old times.
printf 'one\nentry\nthree\n' > "$module/test_module.cpp"
printf 'alpha\nbeta\ngamma\n' > "$module/native/a.cpp"
printf 'red\ngreen\nblue\n' > "$module/native/b.cpp"
touch -d '2023-03-01 12:00' "$module/test_module.cpp" "$module/native/a.cpp" "$module/native/b.cpp"

# A hunk that changes the middle line of a three-line file.
hunk() { # FILE FIRST OLD NEW LAST
    printf -- '--- a/%s\n+++ b/%s\n@@ -1,3 +1,3 @@\n %s\n-%s\n+%s\n %s' "$1" "$1" "$2" "$3" "$4" "$5"
}
hunk_a=$(hunk native/a.cpp alpha beta BETA gamma)
hunk_b=$(hunk native/b.cpp red green GREEN blue)
hunk_b_other=$(hunk native/b.cpp red green Green blue)

configure() {
    if ! "$cmake" -S "$project" -B "$build" -DJUCE_MODULES_DIR="$work/modules" \
        -DQUAV_PATCH_MODULE_FILE="$function_file" -DQUAV_TEST_PATCHES="$work/module.patch" > "$work/log" 2>&1; then
        cat "$work/log"
        echo "FAIL  the configure stopped"
        exit 1
    fi
}

# A build: each file's object made from the copy as it is now, a moment after its time.
build() {
    for f in test_module.cpp native/a.cpp native/b.cpp; do
        cmp -s "$copy/$f" "$objects/${f//\//_}.content" || cp "$copy/$f" "$objects/${f//\//_}.content"
        [ "$objects/${f//\//_}.o" -nt "$copy/$f" ] || touch "$objects/${f//\//_}.o"
    done
    sleep 1.1 # the next writes land in a later second whatever the file system keeps
}

# After a configure: a file whose content differs from what its object was built from is
# newer than that object; a file with the same content is not.
check_step() {
    local step=$1
    for f in test_module.cpp native/a.cpp native/b.cpp; do
        local object="$objects/${f//\//_}.o"
        if cmp -s "$copy/$f" "$objects/${f//\//_}.content"; then
            if [ "$copy/$f" -nt "$object" ]; then
                echo "FAIL  $step: $f did not change and is built again"
                failures=$((failures + 1))
            else
                echo "ok    $step: $f did not change and keeps its object"
            fi
        elif [ "$copy/$f" -nt "$object" ]; then
            echo "ok    $step: $f changed and is built again"
        else
            echo "FAIL  $step: $f changed and its copy is older than its object (its old content stays built)"
            failures=$((failures + 1))
        fi
    done
}

# Each step: the patch's hunks, then what the copy of b.cpp must hold.
steps=(
    "both files patched|$hunk_a
$hunk_b|GREEN"
    "b.cpp's hunk dropped|$hunk_a|green"
    "the patch left unchanged|$hunk_a|green"
    "b.cpp patched again|$hunk_a
$hunk_b|GREEN"
    "b.cpp's hunk changed|$hunk_a
$hunk_b_other|Green"
    "a.cpp's hunk dropped|$hunk_b_other|Green"
)
first=1
for row in "${steps[@]}"; do
    name=${row%%|*}
    rest=${row#*|}
    hunks=${rest%|*}
    expected=${rest##*|}
    printf '%s\n' "$hunks" > "$work/module.patch"
    configure
    if [ "$(sed -n 2p "$copy/native/b.cpp")" != "$expected" ]; then
        echo "FAIL  $name: the copy of b.cpp does not hold the patch's content"
        failures=$((failures + 1))
    fi
    [ $first = 1 ] || check_step "$name"
    first=0
    build
done

if [ $failures -ne 0 ]; then
    echo "some checks FAILED"
    exit 1
fi
echo "all checks passed"

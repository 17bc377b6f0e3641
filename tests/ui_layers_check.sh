#!/usr/bin/env bash
# The window's code in layers: each folder of ui/ includes only itself and the folders below it.
# The libraries link the same way, but a header used the wrong way may still link when the
# object it needs is pulled in by another layer; this check fails on the include itself.
# Argument: the ui/ source folder.
set -euo pipefail
ui=$1
declare -A allowed=(
    [widgets]="widgets"
    [work]="work widgets"
    [findings]="findings work widgets"
    [files]="files work widgets"
    [window]="window findings files work widgets"
    [shell]="shell window findings files work widgets"
)
status=0
for layer in "${!allowed[@]}"; do
    [[ -d $ui/$layer ]] || { echo "missing folder: $ui/$layer"; status=1; continue; }
    while IFS=: read -r file line text; do
        used=${text#*\"ui/}
        used=${used%%/*}
        if [[ " ${allowed[$layer]} " != *" $used "* ]]; then
            echo "$file:$line: $layer includes $used: $text"
            status=1
        fi
    done < <(grep -rnE '^#include "ui/' "$ui/$layer" --include='*.h' --include='*.cpp' || true)
done
# Every source sits in a layer.
for file in "$ui"/*.h "$ui"/*.cpp; do
    [[ -e $file ]] && { echo "outside the layers: $file"; status=1; }
done
exit $status

#!/usr/bin/env bash
# The gallery renders every page; each program's pages carry the program's prefix, so that no two
# programs' forms of one name (Form3, Fsel) meet under one name. The gallery refuses two pages of
# one name itself.
#   gallery_pages_test.sh GALLERY
set -euo pipefail

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$out" 2> "$out/errors" || { cat "$out/errors"; echo "FAILED: the gallery"; exit 1; }

failed=0
for prefix in installer- support- picsmith- tile-; do
    compgen -G "$out/$prefix*.png" > /dev/null || { echo "FAILED: no page named $prefix..."; failed=1; }
done
for file in "$out"/*.png; do
    name=$(basename "$file" .png)
    case $name in
        installer-* | support-* | picsmith-* | tile-* | sampler* | help-*) ;;
        *) echo "FAILED: $name has no program prefix"; failed=1 ;;
    esac
done
[ "$failed" = 0 ] && echo "ok: $(ls "$out"/*.png | wc -l) pages"
exit "$failed"

#!/usr/bin/env bash
# A heavy all-stores stack: many photographic artwork files of a few MB each
# (one image per page) merged into one stack PDF by our engine with the job's
# document options (linearized, object streams) against a plain
# `qpdf --empty --pages` merge and a linearized qpdf merge of the same files,
# measured side by side in one run. Two kinds of artwork:
#  - JPEG: the photograph passed through as a JPEG stream; also against `cp` of
#    the artwork files to a new folder (warm cache);
#  - Flate: the photograph as python3-reportlab writes it by default, an image
#    stream filtered /ASCII85Decode /FlateDecode.
# Prints the medians, the ratios (targets: ours <= 1.0 x the plain merge,
# JPEG <= 2.0 x cp), peak memory (target < 300 MB) and checks.
#
# BASELINE_DRIVER=<pdfe_bench_stack of an earlier build> adds that build's times.
#
#   bench/engine/heavy_stack_vs_qpdf.sh [build-dir] [jpeg-files] [runs] [flate-files]
set -euo pipefail

build=${1:-build}
count=${2:-150}
runs=${3:-3}
flate_count=${4:-20}
here=$(cd "$(dirname "$0")" && pwd)
driver="$build/pdf_engine/pdfe_bench_stack"
[[ -x $driver ]] || { echo "build the pdfe_bench_stack target in $build first" >&2; exit 2; }

# A fixed date, so that two runs can be compared byte for byte.
export SOURCE_DATE_EPOCH=1700000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/art" "$work/flate"
# A photograph-like JPEG: a busy vector page rendered at a high resolution.
"$driver" --make-artwork "$work" 1
pdftoppm -jpeg -jpegopt quality=97 -r 2200 -singlefile "$work/art_0.pdf" "$work/photo"
"$driver" --make-photo-artwork "$work/art" "$count" "$work/photo.jpg"
/usr/bin/python3 "$here/make_flate_artwork.py" "$work/photo.jpg" "$work/flate" "$flate_count" 2120

# Wall seconds, peak memory (KB) and processor seconds of one run of "${@:2}",
# which writes $1. Every command writes a new file, and starts with nothing
# left to write back of the one before: the outputs are hundreds of MB, and
# their writeback (or freeing the last run's output) otherwise lands on
# whichever command runs next.
timed() {
    rm -rf "$1"
    shift
    sync
    /usr/bin/time -f '%e %M %U %S' -o "$work/t" "$@" >/dev/null
    awk '{printf "%s %s %.2f\n", $1, $2, $3 + $4}' "$work/t"
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
size() { stat -c %s "$1"; }
ratio() { /usr/bin/python3 -c "print(f'{$1 / $2:.2f}')"; }
copy_all() {
    rm -rf "$work/copy"
    mkdir "$work/copy"
    cp "$@" "$work/copy/"
}

# One kind of artwork: name, then its files.
bench_set() {
    local name=$1
    shift
    local files=("$@")
    echo "== $name artwork: ${#files[@]} files, $(du -ch "${files[@]}" | tail -1 | cut -f1)"
    local ours=("$driver" "$work/ours.pdf" --job-options "${files[@]}")
    local plain=(qpdf --empty --pages "${files[@]}" -- "$work/qpdf.pdf")
    local lin=(qpdf --empty --linearize --object-streams=generate --pages "${files[@]}" -- "$work/qpdf_lin.pdf")
    local base=()
    [[ -n ${BASELINE_DRIVER:-} ]] && base=("$BASELINE_DRIVER" "$work/base.pdf" --job-options "${files[@]}")
    local -a wo mo co wp cq wl wc wb
    local w m c
    "${ours[@]}"; "${plain[@]}"; copy_all "${files[@]}"
    for ((i = 0; i < runs; i++)); do
        if ((${#base[@]})); then read -r w m c < <(timed "$work/base.pdf" "${base[@]}"); wb+=("$w"); fi
        read -r w m c < <(timed "$work/ours.pdf" "${ours[@]}"); wo+=("$w"); mo+=("$m"); co+=("$c")
        read -r w m c < <(timed "$work/qpdf.pdf" "${plain[@]}"); wp+=("$w"); cq+=("$c")
        read -r w m c < <(timed "$work/qpdf_lin.pdf" "${lin[@]}"); wl+=("$w")
        rm -rf "$work/copy"
        mkdir "$work/copy"
        read -r w m c < <(timed "$work/copy/none" cp "${files[@]}" "$work/copy/"); wc+=("$w")
    done
    local to tp tl tc peak uo up
    to=$(median "${wo[@]}"); tp=$(median "${wp[@]}"); tl=$(median "${wl[@]}"); tc=$(median "${wc[@]}")
    uo=$(median "${co[@]}"); up=$(median "${cq[@]}")
    peak=$(printf '%s\n' "${mo[@]}" | sort -g | tail -1)
    printf 'ours (linearized, object streams) %6.2fs %11d B\n' "$to" "$(size "$work/ours.pdf")"
    printf 'qpdf --empty --pages              %6.2fs %11d B\n' "$tp" "$(size "$work/qpdf.pdf")"
    printf 'qpdf linearized, object streams   %6.2fs %11d B\n' "$tl" "$(size "$work/qpdf_lin.pdf")"
    printf 'cp of the artwork files           %6.2fs\n' "$tc"
    if ((${#base[@]})); then
        local tb
        tb=$(median "${wb[@]}")
        printf 'baseline build (linearized)       %6.2fs %11d B: x%s of plain qpdf, x%s of cp\n' "$tb" \
            "$(size "$work/base.pdf")" "$(ratio "$tb" "$tp")" "$(ratio "$tb" "$tc")"
    fi
    echo "ratio ours/plain qpdf x$(ratio "$to" "$tp"), ours/linearized qpdf x$(ratio "$to" "$tl")," \
        "ours/cp x$(ratio "$to" "$tc") (median of $runs)"
    echo "processor time (user + system): ours ${uo}s, plain qpdf ${up}s, x$(ratio "$uo" "$up")"
    echo "peak memory: $((peak / 1024)) MB"
    qpdf --check "$work/ours.pdf" >/dev/null && echo "qpdf --check: ok"
    qpdf --check-linearization "$work/ours.pdf" >/dev/null && echo "qpdf --check-linearization: ok"
    # The first and last pages: the image's pixels as in the artwork file, and
    # the page as qpdf's merge renders it. (Ours places each page as a form, so
    # at some low resolutions a few edge pixels are rounded the other way.)
    local n=${#files[@]}
    for page in 1 "$n"; do
        rm -f "$work"/img_*.png
        pdfimages -png -f "$page" -l "$page" "$work/ours.pdf" "$work/img_a"
        pdfimages -png -f 1 -l 1 "${files[page - 1]}" "$work/img_b"
        cmp -s "$work/img_a-000.png" "$work/img_b-000.png" && echo "page $page image as in its artwork file" ||
            echo "page $page image DIFFERS from its artwork file"
        pdftoppm -r 72 -f "$page" -l "$page" -singlefile "$work/ours.pdf" "$work/a"
        pdftoppm -r 72 -f "$page" -l "$page" -singlefile "$work/qpdf.pdf" "$work/b"
        cmp -s "$work/a.ppm" "$work/b.ppm" && echo "page $page renders as qpdf's at 72 dpi" ||
            echo "page $page DIFFERS from qpdf's at 72 dpi"
        if ((${#base[@]})); then
            pdftoppm -r 72 -f "$page" -l "$page" -singlefile "$work/base.pdf" "$work/c"
            cmp -s "$work/a.ppm" "$work/c.ppm" && echo "page $page renders as the baseline's at 72 dpi" ||
                echo "page $page DIFFERS from the baseline's"
        fi
    done
    cp "$work/ours.pdf" "$work/first.pdf"
    "${ours[@]}"
    cmp -s "$work/ours.pdf" "$work/first.pdf" && echo "byte-identical from run to run" || echo "runs DIFFER"
}

mapfile -t jpeg < <(ls "$work/art"/photo_*.pdf | sort -V)
mapfile -t flate < <(ls "$work/flate"/flate_*.pdf | sort -V)
bench_set JPEG "${jpeg[@]}"
rm -rf "$work/copy"
bench_set Flate "${flate[@]}"

#!/usr/bin/env bash
# luminakey-tool tempo / tempo-score: the windows of a song and the score of a key log.
set -u
tool=$1
failures=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# expect NAME EXPECTED_STATUS EXPECTED_STDOUT STDIN COMMAND...
expect() {
  local name=$1 status=$2 want=$3 input=$4
  shift 4
  local got rc
  got=$(printf '%s' "$input" | "$tool" "$@" 2>"$dir/err")
  rc=$?
  if [ "$rc" != "$status" ] || [ "$got" != "$want" ]; then
    echo "FAIL $name: status $rc (want $status)"
    echo "  got:  $(printf '%q' "$got")"
    echo "  want: $(printf '%q' "$want")"
    echo "  err:  $(cat "$dir/err")"
    failures=$((failures + 1))
  fi
  if [ "$status" = 2 ] && [ "$(wc -l < "$dir/err")" != 1 ]; then
    echo "FAIL $name: usage error must be one line"; failures=$((failures + 1))
  fi
}

header='line start_ms end_ms groups keys'
alps100="$header
1 0 4000 8 19
2 4000 7500 7 12
3 7500 15000 15 27
4 15000 18500 7 16
5 18500 22000 7 16
6 22000 28500 13 28"
expect alps-100 0 "$alps100" '' tempo --song 2
expect alps-100-named 0 "$alps100" '' tempo --song=2 --tempo=100
expect alps-50 0 "$header
1 0 8000 8 19
2 8000 15000 7 12
3 15000 30000 15 27
4 30000 37000 7 16
5 37000 44000 7 16
6 44000 57000 13 28" '' tempo --song 2 --tempo 50
expect tulip-150 0 "$header
1 0 5200 13 27
2 5200 10400 13 28
3 10400 15200 12 23" '' tempo --song 3 --tempo 150
# The key settings change the keys, not the windows.
expect alps-settings 0 "$header
1 0 4000 8 19
2 4000 7500 7 12
3 7500 15000 15 27
4 15000 18500 7 15
5 18500 22000 7 15
6 22000 28500 13 27" '' tempo --song 2 --set ti=chi --set nn=n
# A music problem file plays at 96 bpm (625 ms a beat).
printf '"miditrafile"\r\n 1 \r\n"T"\r\n"t"\r\n"ka ki ku"\r\n"kakiku"\r\n"0x2x4x"\r\n""\r\n' > "$dir/song.txt"
expect file 0 "$header
1 0 1875 3 6" '' tempo --file "$dir/song.txt"
printf '"premiditrafile"\r\n 1 \r\n"T"\r\n' > "$dir/unfinished.txt"
expect file-unfinished 1 '' '' tempo --file "$dir/unfinished.txt"
expect no-song 2 '' '' tempo
expect both 2 '' '' tempo --song 1 --file "$dir/song.txt"
expect song-range 2 '' '' tempo --song 4
expect tempo-range 2 '' '' tempo --song 1 --tempo 151
expect tempo-not-number 2 '' '' tempo --song 1 --tempo fast
expect score-only-option 2 '' '' tempo --song 1 --repeat

# か き く over three beats of 625 ms: [0, 1875). Done at 600: 6 keys and 12 tenths left.
expect score-all 0 '72 S 6 0 0 6' $'100 k\n200 a\n300 k\n400 i\n500 k\n600 u\n' tempo-score --file "$dir/song.txt"
expect score-untyped 0 '0 E 0 6 0 0' '' tempo-score --file "$dir/song.txt"
# The key of the count-in is ignored; a miss costs 5; three keys are lost.
expect score-count-in-ignored 0 '25 D 3 3 1 2' $'-300 k\n100 k\n200 a\n300 x\n400 k\n' tempo-score --file "$dir/song.txt"
expect score-offset 0 '62 S 6 0 0 6' $'1300 k\n1400 a\n1500 k\n1600 i\n1700 k\n1800 u\n' \
  tempo-score --file "$dir/song.txt" --offset 200
# 行をくり返す: the line again from 1875 after losing four keys.
expect score-repeat 0 '92 D 8 4 0 6' $'100 k\n200 a\n2000 k\n2100 a\n2200 k\n2300 i\n2400 k\n2500 u\n' \
  tempo-score --file "$dir/song.txt" --repeat
expect score-bad-line 1 '' $'100\n' tempo-score --file "$dir/song.txt"
expect score-two-keys 1 '' $'100 ka\n' tempo-score --file "$dir/song.txt"
expect score-backwards 1 '' $'200 k\n100 a\n' tempo-score --file "$dir/song.txt"
expect score-offset-range 2 '' '' tempo-score --song 1 --offset 300

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all tempo command tests passed"

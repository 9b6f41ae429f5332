# Shared by scripts/fuzz and scripts/fuzz-replay (sourced): the fuzz
# targets, and the writing of their seed corpora.

# target  short name (seeds, corpus, artifacts)  extra libFuzzer flags
all_targets=(
  "vcdiff_decoder_fuzzer vcdiff"
  "tmx_map_fuzzer tmx -rss_limit_mb=4096"
  "tga_fuzzer tga"
  "plist_fuzzer plist"
  "user_default_fuzzer user_default"
  "base64_fuzzer base64"
  "inflate_fuzzer inflate"
  "ccz_fuzzer ccz"
  "image_fuzzer image"
  "pvr_fuzzer pvr"
  "bmfont_fuzzer bmfont"
  "particle_fuzzer particle"
  "tsx_fuzzer tsx"
  "armature_xml_fuzzer armature_xml"
  "armature_json_fuzzer armature_json"
  "sprite_frames_fuzzer sprite_frames"
  "animations_fuzzer animations"
  "struct_fuzzer struct"
  "chat_filter_fuzzer chat_filter"
)

# write_fuzz_seeds BIN ROOT: writes every target's seed corpus into
# ROOT/SHORT-seeds with our own writers, built in BIN (and xdelta3's deltas
# for the VCDIFF decoder).
write_fuzz_seeds() {
  local bin=$1 tree=$2
  local inputs="$tree/vcdiff-inputs"
  mkdir -p "$tree"
  rm -rf "$tree/vcdiff-seeds" "$tree/tmx-seeds" "$tree/tga-seeds" "$inputs"
  mkdir -p "$tree/vcdiff-seeds" "$tree/tmx-seeds" "$tree/tga-seeds" "$inputs"
  "$bin/vcdiff_seed_writer" "$tree/vcdiff-seeds" "$inputs"
  xdelta3 -e -f -q -A -n -S none -s "$inputs/dictionary" "$inputs/target" "$tree/vcdiff-seeds/xdelta3-one"
  xdelta3 -e -f -q -A -n -S none -W 16384 -s "$inputs/dictionary" "$inputs/target" \
    "$tree/vcdiff-seeds/xdelta3-several"
  "$bin/tilemap_seed_writer" "$tree/tmx-seeds" "$tree/tga-seeds"
  "$bin/parser_seed_writer" "$tree"
}

# The seed writers' targets.
fuzz_seed_writers=(vcdiff_seed_writer tilemap_seed_writer parser_seed_writer)

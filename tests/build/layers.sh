#!/usr/bin/env bash
# Builds the layer probes of the build directory: LAYER:HEADER for each layer, where HEADER
# belongs to the layer above. The layer's own header must compile there, the one above must be
# refused because the layer cannot see it.
set -uo pipefail
dir="$1"
shift
failed=0
for probe in "$@"; do
  layer="${probe%%:*}"
  above="${probe#*:}"
  if ! out=$(cmake --build "$dir" --target "layer_probe_${layer}_own" 2>&1); then
    echo "$layer: its own header does not compile:"
    echo "$out" | tail -20
    failed=1
    continue
  fi
  if out=$(cmake --build "$dir" --target "layer_probe_${layer}_above" 2>&1); then
    echo "$layer: an include of $above, a layer above it, compiled"
    failed=1
  elif ! grep -q "$above: No such file or directory" <<<"$out"; then
    echo "$layer: the include of $above failed for another reason:"
    echo "$out" | tail -20
    failed=1
  else
    echo "$layer: $above refused"
  fi
done
exit $failed

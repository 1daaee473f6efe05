#!/usr/bin/env bash
# Fails when core/, script/ or platform/ include a header of layer 4 or 5.
root=$1
upper='game|units|scripting|items|physics|terrain|visual|sound|gui|ui|menus|control|ani|launcher'
hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($upper)/" \
  "$root/core" "$root/script" "$root/platform" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "lower layers include game headers:"
  echo "$hits"
  exit 1
fi
echo "layers ok"

#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Tidepool
# need, skipping those already present, then the level editor's test driver
# (playwright-core, pinned in tools/editor/package-lock.json) from npm. Uses
# sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
  libgles-dev libegl-dev libegl-mesa0 libgles2 libgl1-mesa-dri
  libbox2d-dev libsqlite3-dev libtinyxml2-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  python3-cairo python3-pil sox libsox-fmt-base vorbis-tools strace
  default-jdk
  clang libclang-rt-14-dev
  chromium
)
# The editor's browser tests run on Node.js; a machine with its own node and
# npm keeps them.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Playwright drives Debian's Chromium: it never downloads a browser of its own.
editor="$(cd "$(dirname "$0")" && pwd)/editor"
pinned() {
  node -e 'const [dir] = process.argv.slice(1);
    const want = require(dir + "/package.json").devDependencies["playwright-core"];
    process.exit(require(dir + "/node_modules/playwright-core/package.json").version === want ? 0 : 1)' "$editor" 2>/dev/null
}
if ! pinned; then
  echo "installing the editor's test driver (npm ci in tools/editor)"
  (cd "$editor" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi

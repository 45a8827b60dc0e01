# Sourced by scripts/web.sh and scripts/web_test.sh: sets $node to a node.js (18 or later: the
# unit tests' runtime and the browser test's driver) or stops with what to install.
node=$(command -v node || command -v nodejs || true)
if [ -z "$node" ]; then
  echo "no node.js found (node or nodejs on PATH): install Debian's nodejs package" >&2
  exit 1
fi
node_major=$("$node" -e 'console.log(process.versions.node.split(".")[0])' 2>/dev/null || echo 0)
if [ "$node_major" -lt 18 ]; then
  echo "$node is node.js $("$node" --version 2>/dev/null || echo '?'); the browser tests need 18 or later" >&2
  exit 1
fi

# The hook of .pre-commit-hooks.yaml as docs/development.md tells a project to use it: its
# .pre-commit-config.yaml in a scratch git repository, naming a repository that holds this
# tree's .pre-commit-hooks.yaml, its rev filled in by `pre-commit autoupdate`, then
# `pre-commit install`. Without the args line, a commit of a faulty definition file is refused
# with the checker's gnu report, and a sound one goes in with a file beside it that does not
# end in .def (and would not pass the check); with `args: [-Werror]` a warning refuses the
# commit, ending with the line that says so. Nothing is fetched: the hook repository is a local
# one, the program the build's. Skipped (status 77) when pre-commit or git is not installed.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -u
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)

for tool in git pre-commit; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/tarnvell-pre-commit.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/bin" "$work/home" "$work/hooks" "$work/project"
ln -s "$binary" "$work/bin/tarnvell"
export HOME="$work/home" PRE_COMMIT_HOME="$work/cache" PATH="$work/bin:$PATH" LC_ALL=C.UTF-8
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org \
  GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.org

# The hook repository: this tree's manifest, committed.
cp "$source_dir/.pre-commit-hooks.yaml" "$work/hooks/"
git -C "$work/hooks" init -q && git -C "$work/hooks" add . &&
  git -C "$work/hooks" commit -q -m hooks || fail "cannot make the hook repository"
rev=$(git -C "$work/hooks" rev-parse HEAD)

# The documented configuration, its repository the hook repository.
awk '/^```yaml$/ { inside = 1; block = ""; next }
     inside && /^```$/ { inside = 0; if (block ~ /id: tarnvell/) { printf "%s", block; exit } next }
     inside { block = block $0 "\n" }' "$source_dir/docs/development.md" |
  sed "s|/path/to/tarnvell|$work/hooks|" > "$work/documented.yaml"
grep -q "repo: $work/hooks " "$work/documented.yaml" || fail "no pre-commit configuration in docs/development.md"
cd "$work/project" || exit 1
git init -q . || fail "cannot make the project repository"
# config with|without: the documented configuration, with its args line or without it.
config() {
  if [ "$1" = with ]; then cp "$work/documented.yaml" .pre-commit-config.yaml
  else grep -v '^ *args:' "$work/documented.yaml" > .pre-commit-config.yaml; fi
  pre-commit autoupdate > "$work/update.log" 2>&1 && grep -q "rev: $rev" .pre-commit-config.yaml ||
    { cat "$work/update.log" .pre-commit-config.yaml; fail "pre-commit autoupdate"; }
}
config without
pre-commit install > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "pre-commit install"; }

# commit WANT MESSAGE: stages everything and commits; WANT is "refused" or "taken".
commit() {
  git add -A
  if git commit -q -m "$2" > "$work/out" 2>&1; then got=taken; else got=refused; fi
  [ "$got" = "$1" ] || { cat "$work/out"; fail "$2: the commit was $got, not $1"; }
}
# shows TEXT: the last commit's hook output holds TEXT, its lines one after the other.
shows() {
  [[ $(cat "$work/out") == *"$1"* ]] || { cat "$work/out"; fail "the hook's output lacks: $1"; }
}

printf 'endstatement =";"\ntabz = 4\n' > lang.def
printf 'not a definition file\n' > notes.txt
commit refused "a faulty file"
shows "lang.def:2:1: error: unknown name 'tabz': neither a setting keyword nor a variable (did you mean 'tabs'?)
     2 | tabz = 4
       | ^~~~
fix-it: replace 'tabz' with 'tabs'"

sed -i 's/^tabz/tabs/' lang.def
commit taken "the file mended, a text file beside it"

config with
printf 'endstatement =";"\ntabs = four\n' > lang.def
commit refused "a warning under -Werror"
shows "lang.def:2:8: warning: the value of 'tabs' holds no digit, so it is set to 0 (a number is probably missing) [-Wnot-a-number]
     2 | tabs = four
       |        ^~~~
tarnvell: all warnings being treated as errors"
echo "pre-commit: a fault refuses the commit, a sound file passes, -Werror refuses a warning"

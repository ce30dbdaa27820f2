#!/usr/bin/env python3
"""The site's two products that are made from its other files.

  pack_site.py service-worker SITE_DIR TEMPLATE
      writes SITE_DIR/zentar-sw.js: the template after the list of the
      site's files and a version that is a digest of their bytes, so that a
      new build is a new worker with a new cache and the old one is dropped.
  pack_site.py single-file SITE_DIR OUT_HTML
      writes one HTML file with the style, the scripts, the program (its
      WebAssembly gzipped, as base64, unpacked by the page and handed to the
      module as its binary) and the icon inside, which runs when opened from
      disk with no network.
"""
import base64
import gzip
import hashlib
import json
import os
import re
import sys

WORKER = 'zentar-sw.js'


def read(path, mode='r'):
    with open(path, mode, **({} if 'b' in mode else {'encoding': 'utf-8'})) as f:
        return f.read()


def write(path, data, mode='w'):
    tmp = path + '.tmp'
    with open(tmp, mode, **({} if 'b' in mode else {'encoding': 'utf-8'})) as f:
        f.write(data)
    os.replace(tmp, path)


def site_files(site):
    return sorted(n for n in os.listdir(site)
                  if n != WORKER and not n.startswith('.') and not n.endswith('.tmp'))


def service_worker(site, template):
    files = site_files(site)
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b'\0' + read(os.path.join(site, name), 'rb'))
    digest.update(read(template, 'rb'))
    listed = ['./'] + files
    head = ('// Made by pack_site.py: the files the page needs and their version.\n'
            f"const VERSION = '{digest.hexdigest()[:16]}';\n"
            f'const FILES = {json.dumps(listed)};\n')
    write(os.path.join(site, WORKER), head + read(template))


def inline_script(text):
    # In a script element "</script" ends it early and "<!--" changes how
    # the rest is read; the page's scripts have neither, and a new one that
    # had them is refused rather than mended in a way that might change it.
    for bad in ('</script', '<!--'):
        if bad in text.lower():
            sys.exit(f'pack_site.py: a script holds {bad!r}, which cannot be inlined as it is')
    return text


def single_file(site, out):
    html = read(os.path.join(site, 'index.html'))
    css = read(os.path.join(site, 'zentar-page.css'))
    icon = base64.b64encode(read(os.path.join(site, 'icon.png'), 'rb')).decode()
    # Gzipped, the program is less than half its size (the page unpacks it
    # with the browser's DecompressionStream); mtime 0 keeps the file the
    # same from one build to the next.
    packed = gzip.compress(read(os.path.join(site, 'zentar.wasm'), 'rb'), compresslevel=9, mtime=0)
    wasm = base64.b64encode(packed).decode()

    def tag(pattern, replacement, first=False):
        nonlocal html
        html, n = re.subn(pattern, lambda _: replacement, html, count=1 if first else 0)
        if n != 1:
            sys.exit(f'pack_site.py: index.html has no single {pattern!r}')

    tag(r'<link rel="stylesheet" href="zentar-page.css">', f'<style>\n{css}</style>')
    tag(r'<link rel="icon" href="icon.png">', f'<link rel="icon" href="data:image/png;base64,{icon}">')
    tag(r'<link rel="manifest"[^>]*>\n?', '')
    tag(r'<link rel="apple-touch-icon"[^>]*>\n?', '')
    # Every script of the page, in its place; the program's binary before them.
    def script(match):
        return f'<script>\n{inline_script(read(os.path.join(site, match.group(1))))}\n</script>'
    html, n = re.subn(r'<script src="([^"/]+)"></script>', script, html)
    if n == 0:
        sys.exit('pack_site.py: index.html has no scripts')
    tag(r'<script>\n', f'<script>window.zentarWasmGzipBase64 = "{wasm}";</script>\n<script>\n', first=True)
    write(out, html)


def main(argv):
    if len(argv) == 4 and argv[1] == 'service-worker':
        service_worker(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == 'single-file':
        single_file(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)

#!/usr/bin/env python3
"""Makes ZIP archives with real tools (Python's zipfile and Info-ZIP zip) for the reader tests.

    make_fixtures.py FOLDER

writes FOLDER/src/ (the files that went in) and FOLDER/*.zip, and FOLDER/manifest.json: for each
archive, its entry names in central-directory order as Python's zipfile lists them. Each archive
is checked to be what its name says (data descriptors, extra fields, methods).
"""

import io
import json
import os
import random
import struct
import subprocess
import sys
import zipfile


def conteudos():
    rnd = random.Random(7)
    palavras = "cota terreno volume corte aterro estaca talude ação seção área m³".split()
    texto = " ".join(rnd.choice(palavras) for _ in range(700)).encode("utf-8")
    notas = "\n".join(f"{i};{rnd.random() * 1000:.3f};{rnd.choice(palavras)}" for i in range(2500))
    return {
        "leia-me.txt": texto,
        "dados.bin": bytes(rnd.getrandbits(8) for _ in range(200_000)),
        "vazio.txt": b"",
        "pasta/sub/notas.txt": notas.encode("utf-8"),
        "zeros.bin": bytes(300_000),
    }


class SemSeek(io.RawIOBase):
    """A write-only stream without seek or tell, so zipfile writes data descriptors."""

    def __init__(self):
        self.partes = []

    def writable(self):
        return True

    def write(self, b):
        self.partes.append(bytes(b))
        return len(b)


def flags_locais(caminho):
    """General-purpose flags and extra-field lengths of every local header, in order."""
    with zipfile.ZipFile(caminho) as z, open(caminho, "rb") as f:
        dados = f.read()
        saida = []
        for info in z.infolist():
            o = info.header_offset
            assert dados[o:o + 4] == b"PK\x03\x04"
            flags, = struct.unpack_from("<H", dados, o + 6)
            extra, = struct.unpack_from("<H", dados, o + 28)
            saida.append((info.filename, flags, extra, info.compress_type))
        return saida


def main():
    pasta = sys.argv[1]
    src = os.path.join(pasta, "src")
    arquivos = conteudos()
    for nome, dados in arquivos.items():
        caminho = os.path.join(src, nome)
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "wb") as f:
            f.write(dados)
    nomes = list(arquivos)

    def python(nome, metodo, **extra):
        with zipfile.ZipFile(os.path.join(pasta, nome), "w", metodo, **extra) as z:
            z.writestr(zipfile.ZipInfo("pasta/"), b"")
            for n in nomes:
                z.write(os.path.join(src, n), n)

    python("py_stored.zip", zipfile.ZIP_STORED)
    python("py_deflated.zip", zipfile.ZIP_DEFLATED, compresslevel=9)

    fluxo = SemSeek()
    with zipfile.ZipFile(fluxo, "w", zipfile.ZIP_DEFLATED) as z:
        for n in nomes:
            with open(os.path.join(src, n), "rb") as f, z.open(n, "w") as e:
                e.write(f.read())
    with open(os.path.join(pasta, "py_descriptor.zip"), "wb") as f:
        f.write(b"".join(fluxo.partes))

    with zipfile.ZipFile(os.path.join(pasta, "py_extra.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.comment = b"arquivo com comentario"
        for i, n in enumerate(nomes):
            info = zipfile.ZipInfo(n, date_time=(2024, 3, 5, 14, 37, 58))
            info.compress_type = zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED
            info.extra = struct.pack("<HH", 0xCAFE, 6) + b"extra!"
            info.comment = f"comentário {i}".encode("utf-8")
            z.writestr(info, arquivos[n])

    with zipfile.ZipFile(os.path.join(pasta, "py_utf8.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("ação/relatório.txt", arquivos["leia-me.txt"])
    os.makedirs(os.path.join(src, "ação"), exist_ok=True)
    with open(os.path.join(src, "ação", "relatório.txt"), "wb") as f:
        f.write(arquivos["leia-me.txt"])

    def infozip(nome, *opcoes):
        subprocess.run(["zip", "-q", "-r", *opcoes, os.path.join("..", nome), *nomes, "pasta"],
                       cwd=src, check=True)

    infozip("iz_stored.zip", "-0")
    infozip("iz_deflated.zip", "-9")
    # Written to a pipe, zip cannot seek back and puts the sizes in data descriptors.
    saida = subprocess.run(["zip", "-q", "-9", "-", "leia-me.txt", "dados.bin", "pasta/sub/notas.txt"],
                           cwd=src, check=True, stdout=subprocess.PIPE).stdout
    with open(os.path.join(pasta, "iz_stream.zip"), "wb") as f:
        f.write(saida)

    manifesto = {}
    for nome in sorted(os.listdir(pasta)):
        if not nome.endswith(".zip"):
            continue
        caminho = os.path.join(pasta, nome)
        with zipfile.ZipFile(caminho) as z:
            assert z.testzip() is None, nome
            manifesto[nome] = [i.filename for i in z.infolist()]
        cabecalhos = flags_locais(caminho)
        metodos = {m for _, _, _, m in cabecalhos}
        if "descriptor" in nome or "stream" in nome:
            assert all(f & 0x08 for _, f, _, _ in cabecalhos), nome
        if nome.startswith("iz_") or nome == "py_extra.zip":
            assert any(e > 0 for _, _, e, _ in cabecalhos), nome
        if "stored" in nome:
            assert metodos == {zipfile.ZIP_STORED}, nome
        if "deflated" in nome or "descriptor" in nome:
            assert zipfile.ZIP_DEFLATED in metodos, nome
    with open(os.path.join(pasta, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifesto, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()

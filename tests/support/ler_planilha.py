"""Reads a workbook or archive written by the spreadsheet library with independent readers
(zipfile, openpyxl) and prints what they see as JSON, for the C++ tests to compare."""

import base64
import datetime
import json
import sys
import zipfile


def arquivo(caminho):
    with zipfile.ZipFile(caminho) as z:
        entradas = []
        for info in z.infolist():
            entradas.append({
                "nome": info.filename,
                "tamanho": info.file_size,
                "comprimido": info.compress_size,
                "metodo": info.compress_type,
                "crc": info.CRC,
                "flags": info.flag_bits,
                "quando": list(info.date_time),
                "extra": len(info.extra),
                "dados": base64.b64encode(z.read(info)).decode("ascii"),
            })
        return {"defeito": z.testzip(), "entradas": entradas}


def valor(v):
    if v is None:
        return {"tipo": "vazio"}
    if isinstance(v, bool):
        return {"tipo": "bool", "valor": v}
    if isinstance(v, (int, float)):
        return {"tipo": "numero", "valor": float(v)}
    if isinstance(v, datetime.datetime):
        return {"tipo": "data", "valor": v.isoformat()}
    return {"tipo": "texto", "valor": str(v)}


def pasta(caminho):
    import openpyxl

    livro = openpyxl.load_workbook(caminho)
    folhas = []
    for ws in livro.worksheets:
        celulas = []
        for linha in ws.iter_rows():
            for c in linha:
                if c.value is None:
                    continue
                item = valor(c.value)
                item.update({"ref": c.coordinate, "negrito": bool(c.font.b),
                             "formato": c.number_format})
                celulas.append(item)
        colunas = [{"chave": k, "min": d.min, "max": d.max, "largura": d.width,
                    "personalizada": bool(d.customWidth)}
                   for k, d in sorted(ws.column_dimensions.items()) if d.min is not None]
        folhas.append({"nome": ws.title, "celulas": celulas, "colunas": colunas,
                       "linhas": ws.max_row})
    return {"folhas": folhas}


if __name__ == "__main__":
    modo, caminhos = sys.argv[1], sys.argv[2:]
    ler = arquivo if modo == "zip" else pasta
    # Several files give a list, so that one interpreter start serves a whole table of cases.
    resultado = ler(caminhos[0]) if len(caminhos) == 1 else {"varios": [ler(c) for c in caminhos]}
    json.dump(resultado, sys.stdout, ensure_ascii=True)

#!/usr/bin/python3
"""Prints the body of a .docx as python-docx reads it, one line per block in document order:
P<tab>paragraph text, or R<tab>cell<tab>cell... for each table row. An independent reader: it
refuses a package whose main part does not have the document content type."""
import sys

import docx
from docx.table import Table
from docx.text.paragraph import Paragraph

document = docx.Document(sys.argv[1])
out = []
for child in document.element.body.iterchildren():
    tag = child.tag.rsplit('}', 1)[-1]
    if tag == 'p':
        out.append('P\t' + Paragraph(child, document).text)
    elif tag == 'tbl':
        for row in Table(child, document).rows:
            out.append('R\t' + '\t'.join(cell.text for cell in row.cells))
sys.stdout.write('\n'.join(out) + '\n')

#!/usr/bin/python3
"""Makes the installation's own Word templates (resources/templates/*.dotx): the wage and crew
lists with and without a charterer and the salary list, each with the bookmarks its document
maker fills and at "t_list" the table it writes row by row.

    scripts/make_templates.py [OUTPUT_FOLDER]      (default: resources/templates)

The output is reproducible: fixed document properties, fixed times in the archive, parts in a
fixed order, so a run over unchanged sources writes the same parts again (a test checks the
committed files against this script). Needs python3-docx (scripts/install-deps.sh).
"""
import datetime
import io
import os
import sys
import zipfile

import docx
from docx.enum.section import WD_ORIENT
from docx.enum.table import WD_TABLE_ALIGNMENT
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm, Pt

TEMPLATE_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml'
FIXED_TIME = (2026, 1, 1, 0, 0, 0)


class Template:
    def __init__(self, title, subtitle, landscape):
        self.doc = docx.Document()
        self.next_id = 1
        # No thumbnail of the generator's own sample page.
        package = self.doc.part.package
        for rid, rel in list(package.rels.items()):
            if rel.reltype == RT.THUMBNAIL:
                del package.rels[rid]
        normal = self.doc.styles['Normal']
        normal.font.name = 'Times New Roman'
        normal.font.size = Pt(11)
        normal.element.rPr.rFonts.set(qn('w:eastAsia'), 'Times New Roman')
        normal.paragraph_format.space_after = Pt(2)
        section = self.doc.sections[0]
        section.page_height, section.page_width = Cm(29.7), Cm(21.0)
        if landscape:
            section.orientation = WD_ORIENT.LANDSCAPE
            section.page_width, section.page_height = Cm(29.7), Cm(21.0)
        for side in ('left_margin', 'right_margin', 'top_margin', 'bottom_margin'):
            setattr(section, side, Cm(1.8))
        for text, size in ((title, 15), (subtitle, 13)):
            p = self.doc.add_paragraph()
            p.alignment = WD_ALIGN_PARAGRAPH.CENTER
            run = p.add_run(text)
            run.bold = True
            run.font.size = Pt(size)
        self.doc.add_paragraph()
        core = self.doc.core_properties
        core.author = 'Tessavo'
        core.last_modified_by = 'Tessavo'
        core.title = title
        core.comments = ''
        core.revision = 1
        core.created = core.modified = datetime.datetime(2026, 1, 1)

    def bookmark(self, paragraph, name, bold=True):
        """A bookmark enclosing one empty run: the text put at it takes that run's format."""
        start = OxmlElement('w:bookmarkStart')
        start.set(qn('w:id'), str(self.next_id))
        start.set(qn('w:name'), name)
        end = OxmlElement('w:bookmarkEnd')
        end.set(qn('w:id'), str(self.next_id))
        self.next_id += 1
        paragraph._p.append(start)
        run = paragraph.add_run()
        run.bold = bold
        paragraph._p.append(end)

    def field_line(self, label, *names):
        """"Label: " then the bookmarks, English and Russian, separated by " / "."""
        p = self.doc.add_paragraph()
        p.add_run(label + ': ')
        for i, name in enumerate(names):
            if i:
                p.add_run(' / ')
            self.bookmark(p, name)
        return p

    def table(self, headings, widths_cm, right_aligned=()):
        """A heading row (repeated on every page) and one row whose cells hold an empty run each;
        "t_list" sits in its first cell. The document maker adds a row from the last cell."""
        table = self.doc.add_table(rows=2, cols=len(headings))
        table.style = 'Table Grid'
        table.alignment = WD_TABLE_ALIGNMENT.CENTER
        header, row = table.rows
        header_props = header._tr.get_or_add_trPr()
        header_props.append(OxmlElement('w:tblHeader'))
        for i, (text, width) in enumerate(zip(headings, widths_cm)):
            for cell in (header.cells[i], row.cells[i]):
                cell.width = Cm(width)
            head = header.cells[i].paragraphs[0]
            head.alignment = WD_ALIGN_PARAGRAPH.CENTER
            run = head.add_run(text)
            run.bold = True
            run.font.size = Pt(9)
            body = row.cells[i].paragraphs[0]
            if i in right_aligned:
                body.alignment = WD_ALIGN_PARAGRAPH.RIGHT
            if i == 0:
                self.bookmark(body, 't_list', bold=False)
                body.runs[-1].font.size = Pt(10)
            else:
                body.add_run().font.size = Pt(10)
        return table

    def date_and_signature(self, signer):
        self.doc.add_paragraph()
        p = self.doc.add_paragraph()
        p.add_run('Date / Дата: ')
        for i, name in enumerate(('d_day', 'd_month', 'd_year')):
            if i:
                p.add_run(' ')
            self.bookmark(p, name)
        self.doc.add_paragraph()
        self.doc.add_paragraph(signer + '  ______________________________  (signature / подпись)')
        stamp = self.doc.add_paragraph('L.S. / М.П.')
        stamp.paragraph_format.left_indent = Cm(6)

    def save(self, path):
        self.doc.part._content_type = TEMPLATE_TYPE
        buffer = io.BytesIO()
        self.doc.save(buffer)
        # Rewritten with fixed times, so the archive does not change with the day it was made.
        with zipfile.ZipFile(buffer) as made, zipfile.ZipFile(path, 'w') as out:
            for info in made.infolist():
                fixed = zipfile.ZipInfo(info.filename, FIXED_TIME)
                fixed.compress_type = zipfile.ZIP_DEFLATED
                fixed.external_attr = 0o644 << 16
                out.writestr(fixed, made.read(info.filename))


def vessel_heading(t, charterer):
    t.field_line('Vessel / Судно', 'Vessel_e', 'Vessel_r')
    t.field_line('Flag / Флаг', 'flag_e', 'flag_r')
    t.field_line('Port of registry / Порт приписки', 'homeport', 'homeportr')
    t.field_line('Shipowner / Судовладелец', 'sown_e', 'sown_r')
    if charterer:
        t.field_line('Charterer / Фрахтователь', 'bown_e', 'bown_r')
    t.doc.add_paragraph()


def wage_list(charterer):
    t = Template('WAGE LIST', 'СПИСОК ОКЛАДОВ ЭКИПАЖА', landscape=False)
    vessel_heading(t, charterer)
    t.table(['No\n№', 'Family, given name\nФамилия, имя', 'Rank\nДолжность',
             'Wage, base currency\nОклад, основная валюта',
             'Wage, national currency\nОклад, национальная валюта'],
            [1.2, 6.2, 3.8, 2.6, 2.6], right_aligned=(0, 3, 4))
    t.date_and_signature('Master / Капитан')
    return t


def crew_list(charterer):
    t = Template('CREW LIST', 'СУДОВАЯ РОЛЬ', landscape=True)
    vessel_heading(t, charterer)
    t.table(['No\n№', 'Family, given name\nФамилия, имя', 'Date of birth\nДата рождения',
             'Place of birth\nМесто рождения', 'Nationality\nГражданство', 'Rank\nДолжность',
             "Seaman's passport\nПаспорт моряка"],
            [1.2, 6.4, 2.6, 4.4, 3.2, 3.8, 3.4], right_aligned=(0,))
    t.date_and_signature('Master / Капитан')
    return t


def salary_list():
    t = Template('SALARY LIST', 'ПЛАТЁЖНАЯ ВЕДОМОСТЬ', landscape=True)
    t.field_line('Vessel / Судно', 'Vessel_e', 'Vessel_r')
    t.field_line('Port / Порт', 'port_to', 'port_tor')
    t.field_line('Arrived from / Прибыло из', 'port_from', 'port_fromr')
    t.field_line('List date / Дата ведомости', 'date_ls')
    t.field_line('Period / Период', 'dat')
    t.doc.add_paragraph()
    t.table(['No\n№', 'Family, given name\nФамилия, имя', 'Rank\nДолжность', 'Wage\nОклад',
             'Bonus\nПремия', 'Days not served\nНе отработано', 'Notes\nПримечания',
             'Amount\nСумма'],
            [1.2, 6.0, 3.6, 1.8, 1.8, 2.4, 5.6, 3.0], right_aligned=(0, 3, 4, 7))
    t.date_and_signature('Master / Капитан')
    return t


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'resources', 'templates')
    os.makedirs(out, exist_ok=True)
    made = {
        'wagelist.dotx': wage_list(charterer=True),
        'wagelis2.dotx': wage_list(charterer=False),
        'crewlist.dotx': crew_list(charterer=True),
        'crewlis2.dotx': crew_list(charterer=False),
        'salary.dotx': salary_list(),
    }
    for name, template in made.items():
        template.save(os.path.join(out, name))


if __name__ == '__main__':
    main()

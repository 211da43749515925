#!/usr/bin/python3
"""Makes the installation's own Word templates (resources/templates/*.dotx): the wage and crew
lists with and without a charterer and the salary list, each with the bookmarks its document
maker fills and at "t_list" the table it writes row by row; the service history's application
form, certificate of sea service and reference (table at "last5"); and the seaman's documents
listed in WORDTEMP: a reference, a Form 2 and a Form 8, each in English and in Russian.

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

    def line(self, *parts):
        """One paragraph of literal texts and bookmarks: a part ('@', name) is a bookmark."""
        p = self.doc.add_paragraph()
        for part in parts:
            if isinstance(part, tuple):
                self.bookmark(p, part[1])
            else:
                p.add_run(part)
        return p

    def table(self, headings, widths_cm, right_aligned=(), bookmark='t_list'):
        """A heading row (repeated on every page) and one row whose cells hold an empty run each;
        the bookmark sits in its first cell. The document maker adds a row from the last cell."""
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
                self.bookmark(body, bookmark, bold=False)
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


def b(name):
    return ('@', name)


def application_form():
    t = Template('APPLICATION FORM', 'АНКЕТА МОРЯКА', landscape=False)
    t.line('Name: ', b('mr'), '    Rank applied for: ', b('position'))
    t.line('Date of birth: ', b('bday'), '    Place of birth: ', b('bplace'),
           '    Nationality: ', b('national'))
    t.line('Marital status: ', b('maristat'), '    Children: ', b('child'))
    t.doc.add_paragraph()
    t.line('Medical certificate: ', b('medic'), ' valid until ', b('medic_d'))
    t.line('Certificate of competency: ', b('cert'), ' valid until ', b('cert_d'),
           ', issued ', b('cert_c'), ', capacity ', b('cert_c2'))
    t.line('Radio certificate: ', b('cert2'), ' valid until ', b('cert2_d'),
           ', issued ', b('cert2_c'), ', capacity ', b('cert2_c2'))
    t.line('Endorsement: ', b('endor'), ' valid until ', b('endor_d'), ', issued ', b('endor_c'))
    for label, name in (('Medical care', 'med_aid'), ('Radar plotting', 'plots'),
                        ('Survival craft', 'surv'), ('Radar observer', 'radar'),
                        ('ARPA', 'radar2'), ('Fire fighting', 'fire'),
                        ('Crude oil washing', 'cow'), ('GMDSS operator', 'operat'),
                        ("Seaman's passport", 'passport')):
        t.line(label + ': ', b(name), ' valid until ', b(name + '_d'))
    t.doc.add_paragraph()
    t.line('Previous service (last seven):')
    t.table(['Position', 'Name of Vessel, Company', "Vsl's type", 'DWT', 'Period'],
            [3.6, 5.6, 3.4, 1.8, 3.0], right_aligned=(3,), bookmark='last5')
    t.doc.add_paragraph()
    t.line('Total sea service: ', b('tts'), ' as ', b('tts_as'))
    t.line('English: ', b('english'))
    t.doc.add_paragraph()
    t.line('Фамилия: ', b('famr'), '    Имя: ', b('givr'), '    Отчество: ', b('fam2r'))
    t.line('Адрес: ', b('address'))
    t.line('Телефон: ', b('phone'), '    Жена: ', b('wife'))
    t.line('Семейное положение: ', b('maristat_r'), '    Английский язык: ', b('english_r'))
    t.line('Учебное заведение: ', b('school'))
    t.doc.add_paragraph()
    t.line('Дата: ', b('dater'))
    t.doc.add_paragraph('Подпись  ______________________________')
    return t


def spravka():
    t = Template('СПРАВКА О ПЛАВАНИИ', 'CERTIFICATE OF SEA SERVICE', landscape=False)
    t.line('Дана ', b('mr'), ' в том, что он действительно работал на судне ', b('vessel'),
           ',')
    t.line('порт приписки ', b('port'), ', судовладелец ', b('sowner'), ',')
    t.line('валовая вместимость ', b('grt'), ',')
    t.line('в должности ', b('position'))
    t.line('с ', b('dat_from'))
    t.line('по ', b('dat_till'), '.')
    t.doc.add_paragraph()
    t.doc.add_paragraph('Справка выдана для предъявления по месту требования.')
    t.doc.add_paragraph()
    t.doc.add_paragraph('Начальник отдела кадров  ______________________________')
    t.doc.add_paragraph('М.П.').paragraph_format.left_indent = Cm(6)
    return t


def reference(title, subtitle, labels, headings):
    t = Template(title, subtitle, landscape=False)
    t.line(labels[0] + ': ', b('mr'))
    t.line(labels[1] + ': ', b('position'))
    t.doc.add_paragraph()
    t.table(headings, [3.0, 14.0], bookmark='last5')
    t.doc.add_paragraph()
    t.doc.add_paragraph(labels[2] + '  ______________________________')
    return t


def form2(russian):
    if russian:
        t = Template('ФОРМА № 2', 'ЛИЧНАЯ КАРТОЧКА МОРЯКА', landscape=False)
        labels = ('Фамилия, имя, отчество', 'Дата и место рождения', 'Должность', 'Рост',
                  'Цвет глаз', 'Особые приметы', 'Дата')
    else:
        t = Template('FORM 2', "SEAMAN'S PERSONAL CARD", landscape=False)
        labels = ('Full name', 'Date and place of birth', 'Rank', 'Height', 'Colour of eyes',
                  'Special marks', 'Date')
    for label, name in zip(labels, ('fio', 'dob', 'position', 'height', 'eyes', 'primety')):
        t.line(label + ': ', b(name))
    t.doc.add_paragraph()
    t.line(labels[6] + ': «', b('date1'), '» ', b('date2'))
    return t


def form8(russian):
    if russian:
        t = Template('ФОРМА № 8', 'СВЕДЕНИЯ О МОРЯКЕ', landscape=False)
        labels = ('Паспорт моряка', 'Фамилия, имя, отчество', 'Дата и место рождения',
                  'Должность', 'Дата')
    else:
        t = Template('FORM 8', "SEAMAN'S DETAILS", landscape=False)
        labels = ("Seaman's passport", 'Full name', 'Date and place of birth', 'Rank', 'Date')
    for label, name in zip(labels, ('passport', 'fio', 'dob', 'position')):
        t.line(label + ': ', b(name))
    t.doc.add_paragraph()
    t.line(labels[4] + ': «', b('date1'), '» ', b('date2'), ' ', b('date3'))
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
        'applic1.dotx': application_form(),
        'spravka.dotx': spravka(),
        'referenc.dotx': reference('PENALTY & OTHER', 'REFERENCE', ('Name', 'Rank', 'Manager'),
                                   ['Date', 'Note']),
        'refer_l.dotx': reference('REFERENCE', '', ('Name', 'Rank', 'Manager'),
                                  ['Date', 'Note']),
        'refer_r.dotx': reference('ХАРАКТЕРИСТИКА', '', ('Ф.И.О.', 'Должность', 'Начальник'),
                                  ['Дата', 'Примечание']),
        'form2_l.dotx': form2(russian=False),
        'form2_r.dotx': form2(russian=True),
        'form8_l.dotx': form8(russian=False),
        'form8_r.dotx': form8(russian=True),
    }
    for name, template in made.items():
        template.save(os.path.join(out, name))


if __name__ == '__main__':
    main()
